#include "app/report_actions.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include "app/report_export.h"
#include "charts/history_series.h"
#include "portfolio/errors.h"
#include "reports/csv_report.h"
#include "reports/report_painter.h"
#include "valuation/recalculation.h"

namespace pelm {

namespace {

struct Report {
  ReportData Data;
  ReportExtras Extras;
};

Report Collect(const Portfolio& portfolio, const Environment& env) {
  Portfolio copy(portfolio);
  Recalculate(copy);
  const QDateTime now = env.clock();
  return {CollectReport(copy, env.iniPath, now),
          {ReadHistoryChart(env.shortcutsFolder, copy, now)}};
}

}  // namespace

ReportActions::ReportActions(QWidget& window, const Portfolio& portfolio, const Environment& env)
    : window_(window), portfolio_(portfolio), env_(env) {}

void ReportActions::Export() {
  if (!env_.askReportPath) return;
  const QString suggested =
      QFileInfo(env_.iniPath)
          .absoluteDir()
          .filePath(QStringLiteral("Портфель %1.pdf")
                        .arg(env_.clock().toString(QStringLiteral("yyyy-MM-dd"))));
  QString path = env_.askReportPath(&window_, suggested);
  if (path.isEmpty()) return;
  // A name without a known ending gets the PDF the dialog offers first.
  if (ReportTypeOf(path) == ReportType::Unknown) path += QStringLiteral(".pdf");
  const Report report = Collect(portfolio_, env_);
  if (ReportTypeOf(path) == ReportType::Csv) {
    WriteCsvReport(path, report.Data);
  } else {
    WritePdfReport(path, report.Data, report.Extras);
  }
}

void ReportActions::Print() {
  if (!env_.askPrinter) return;
  QPrinter printer(QPrinter::HighResolution);
  if (!env_.askPrinter(&window_, printer)) return;
  const Report report = Collect(portfolio_, env_);
  if (!PrintReport(printer, report.Data, report.Extras)) {
    throw PelmError(QStringLiteral("Unable to print the report"));
  }
}

}  // namespace pelm

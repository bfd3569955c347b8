/*
 * Carries the export and print commands from their dialog to a finished report. Both end quietly
 * when the dialog function is not set or the user backs out, and both collect the data after that,
 * so a cancelled command costs no recalculation.
 */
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

// Recalculate() changes the portfolio it is given, so it gets a copy. The report data and the
// history chart then read that same recalculated copy and the same `now`.
Report Collect(const Portfolio& portfolio, const Environment& env, const QDateTime& now) {
  Portfolio copy(portfolio);
  Recalculate(copy);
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
  // Checked after the ending is added, since that is the name written: "notes" is tested as
  // "notes.pdf". From here on the type is PDF or CSV.
  if (const QString refused = RefusedReportTarget(path, env_.iniPath); !refused.isEmpty()) {
    throw PelmError(refused);
  }
  const Report report = Collect(portfolio_, env_, env_.clock());
  if (ReportTypeOf(path) == ReportType::Csv) {
    WriteCsvReport(path, report.Data);
  } else {
    WritePdfReport(path, report.Data, report.Extras);
  }
}

void ReportActions::Print() {
  if (!env_.askPrinter) return;
  // Stamped with the time printing was asked for; collected only once the dialog said to print.
  const QDateTime now = env_.clock();
  QPrinter printer(QPrinter::HighResolution);
  if (!env_.askPrinter(&window_, printer)) return;
  // Set after the dialog, so this resolution holds whatever the dialog left in the printer.
  printer.setResolution(kReportDotsPerInch);
  printer.setDocName(ReportTitle(now));
  const Report report = Collect(portfolio_, env_, now);
  if (!PaintReport(printer, report.Data, report.Extras)) {
    throw PelmError(QStringLiteral("Unable to print the report"));
  }
}

}  // namespace pelm

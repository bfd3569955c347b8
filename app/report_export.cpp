/*
 * Keeps a report from replacing the portfolio's own files, and runs a whole export from file to
 * file without a window. The report's type, the portfolio file and the target are checked in that
 * order before anything is loaded or written. A PelmError from loading or writing ends here as an
 * exit code with a message.
 */
#include "app/report_export.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/instance_lock.h"
#include "charts/history_series.h"
#include "portfolio/errors.h"
#include "portfolio/file_access.h"
#include "portfolio/portfolio_file.h"
#include "reports/csv_report.h"
#include "reports/report_painter.h"
#include "valuation/recalculation.h"

namespace pelm {

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("pelm", text);
}

}  // namespace

// The portfolio is tested first, then its lock, and the text names the one in the way. Callers
// take an empty text as permission.
QString RefusedReportTarget(const QString& reportPath, const QString& iniPath) {
  // Paths alone would miss a hard link or a second mount of the folder: the files are compared.
  if (SameFile(reportPath, iniPath) || FinalPath(reportPath) == FinalPath(iniPath)) {
    return Tr("The report would replace the portfolio file %1.").arg(iniPath);
  }
  const QString lock = LockPathFor(iniPath);
  if (SameFile(reportPath, lock) || FinalPath(reportPath) == FinalPath(lock)) {
    return Tr("The report would replace the lock file %1 of the portfolio.").arg(lock);
  }
  return {};
}

ReportType ReportTypeOf(const QString& reportPath) {
  // The part after the last dot decides: "a.csv.PDF" is a PDF, and "report" without a dot is
  // Unknown.
  const QString suffix = QFileInfo(reportPath).suffix().toLower();
  if (suffix == QLatin1String("pdf")) return ReportType::Pdf;
  if (suffix == QLatin1String("csv")) return ReportType::Csv;
  return ReportType::Unknown;
}

ExportResult ExportReport(const QString& reportPath, const QString& iniPath,
                          const QString& shortcutsFolder, const QDateTime& now) {
  const ReportType type = ReportTypeOf(reportPath);
  if (type == ReportType::Unknown) {
    return {2, Tr("Unknown report type: '%1'. Name the report .pdf or .csv.").arg(reportPath)};
  }
  const QFileInfo portfolioFile(iniPath);
  // isFile() is false for a folder as well as for a missing path, and it follows a link to its
  // target.
  if (!portfolioFile.isFile()) {
    return {1, Tr("There is no portfolio file at %1.").arg(iniPath)};
  }
  if (const QString refused = RefusedReportTarget(reportPath, iniPath); !refused.isEmpty()) {
    return {1, refused};
  }
  Portfolio portfolio;
  try {
    LoadPortfolio(portfolio, iniPath);
    Recalculate(portfolio);
  } catch (const PelmError& error) {
    return {1, Tr("The portfolio %1 cannot be read: %2").arg(iniPath, error.Message())};
  }
  // Separate from the block above, so the message tells a portfolio that cannot be read from a
  // report that cannot be written.
  try {
    const ReportData data = CollectReport(portfolio, iniPath, now);
    if (type == ReportType::Csv) {
      WriteCsvReport(reportPath, data);
    } else {
      WritePdfReport(reportPath, data, {ReadHistoryChart(shortcutsFolder, portfolio, now)});
    }
  } catch (const NotDurableError& error) {
    // The report is there; only its durability is in doubt.
    return {0, error.Message()};
  } catch (const PelmError& error) {
    return {1, Tr("The report %1 cannot be written: %2").arg(reportPath, error.Message())};
  }
  return {};
}

}  // namespace pelm

#pragma once

#include <QDateTime>
#include <QString>

namespace pelm {

// What an export ended with: the exit code and, unless it is 0, what to print on stderr.
struct ExportResult {
  int exitCode = 0;
  QString message;
};

enum class ReportType { Pdf, Csv, Unknown };

// By the report's name: ".pdf" or ".csv", in any case.
ReportType ReportTypeOf(const QString& reportPath);

// Why no report may be written at `reportPath`: it is the portfolio file at `iniPath` or that
// file's lock, by whatever way it is named (a link, a hard link, a folder mounted twice). Empty
// when it may; the write itself refuses what is not a regular file and a planted link.
QString RefusedReportTarget(const QString& reportPath, const QString& iniPath);

// `mypelm --export REPORT`: reads the portfolio at `iniPath` and the snapshots in
// `shortcutsFolder`, recalculates in memory and writes the report, nothing else. 2 for a report
// type it does not know; 1 when the portfolio cannot be read or recalculated or the report
// cannot be written. A PDF needs an application object with widgets.
ExportResult ExportReport(const QString& reportPath, const QString& iniPath,
                          const QString& shortcutsFolder, const QDateTime& now);

}  // namespace pelm

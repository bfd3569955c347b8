#pragma once

#include <QByteArray>
#include <QString>

#include "reports/report_data.h"

namespace pelm {

// The report for spreadsheets: UTF-8 with a byte-order mark, lines ending in CR LF, fields
// separated by ";" when the portfolio writes decimals with "," (so a spreadsheet of that
// locale splits it right) and by "," otherwise. Numbers are plain, with the portfolio's decimal
// separator and no grouping; a text that would read as a formula starts with an apostrophe. A
// header row, one row per held instrument, a totals row, then the
// dividend payments under their own header.
QByteArray CsvReport(const ReportData& data);

// Writes it durably to `path`; throws PelmError when it cannot.
void WriteCsvReport(const QString& path, const ReportData& data);

}  // namespace pelm

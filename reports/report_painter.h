#pragma once

#include <QPagedPaintDevice>
#include <QString>

#include "charts/history_chart.h"
#include "reports/report_data.h"
#include "reports/report_layout.h"

namespace pelm {

// What the pages show besides the portfolio itself: the snapshot history, drawn when it holds
// at least one snapshot.
struct ReportExtras {
  HistoryChartData History;
};

// Draws the report on a PDF writer or a printer: A4 landscape at 72 dots per inch, so a layout
// point is a device unit; vector shapes and real text in an embedded font. The charts are the
// chart view's own widgets drawn onto the page, so an application object with widgets must exist.
// False when the device cannot be painted on (a file that cannot be opened, a printer gone).
bool PaintReport(QPagedPaintDevice& device, const ReportData& data, const ReportExtras& extras);

// Writes the PDF durably to `path`; throws PelmError when it cannot.
void WritePdfReport(const QString& path, const ReportData& data, const ReportExtras& extras);

// The resolution the pages are painted at: a layout point is then a device unit.
inline constexpr int kReportDotsPerInch = 72;

// Whether the history holds a snapshot, not only the portfolio as it is now.
bool HasSnapshots(const HistoryChartData& history);

}  // namespace pelm

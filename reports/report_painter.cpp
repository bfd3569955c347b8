/*
 * Turns report data into painted pages, on a PDF held in memory or on a device the caller
 * supplies. PaintReport fixes the page geometry, has the layout placed with text widths measured
 * on that same device, then draws each page's rules, swatches, texts and charts where the layout
 * put them. One colour array, indexed by instrument row, serves both the pie and the legend
 * swatches. WritePdfReport sets up the PDF writer, runs PaintReport and touches the target path
 * after painting has succeeded.
 */
#include "reports/report_painter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include "charts/chart.h"
#include "charts/chart_colors.h"
#include "portfolio/errors.h"
#include "portfolio/file_access.h"

namespace pelm {

namespace {

// A font every machine the program is built on has (fonts-liberation2), so the PDF embeds the
// same glyphs everywhere.
const QString kFontFamily = QStringLiteral("Liberation Sans");

// Used both to measure and to draw, so a text takes the width the layout reserved for it.
QFont ReportFont(double pointSize, bool bold) {
  QFont font(kFontFamily);
  font.setPointSizeF(pointSize);
  font.setBold(bold);
  return font;
}

// The pie as the chart view first shows it: the same colours in the same order.
void DrawPie(QPainter& painter, const QRectF& box, const ReportData& data,
             const ChartColorArray& colors) {
  Chart chart;
  chart.resize(box.size().toSize());
  chart.SetDecimalSeparator(data.Separator);
  std::vector<ChartPoint> points;
  for (const ReportInstrument& i : data.Instruments) {
    // The colour is looked up by row before small slices are gathered, so it doesn't depend on a
    // slice's final position.
    points.push_back(
        {double(i.Figures.PriceCurrentBuy.ToLongDouble()), i.Name, ToQColor(colors[i.Row])});
  }
  for (const ChartPoint& p : GatherSmallSlices(std::move(points))) {
    chart.Series(0).Add(p.Value, p.Label, p.Color);
  }
  // DrawChildren without DrawWindowBackground keeps the widget's own background off the page.
  chart.render(&painter, box.topLeft().toPoint(), QRegion(), QWidget::DrawChildren);
}

void DrawHistory(QPainter& painter, const QRectF& box, const ReportData& data,
                 const HistoryChartData& history) {
  HistoryChart chart;
  chart.resize(box.size().toSize());
  chart.SetDecimalSeparator(data.Separator);
  chart.SetData(history);
  chart.render(&painter, box.topLeft().toPoint(), QRegion(), QWidget::DrawChildren);
}

}  // namespace

bool HasSnapshots(const HistoryChartData& history) {
  // With LastIsNow set, one point gives 1 > 1, false, and two give true; without it a single point
  // is enough.
  return history.Points.size() > (history.LastIsNow ? 1u : 0u);
}

bool PaintReport(QPagedPaintDevice& device, const ReportData& data, const ReportExtras& extras) {
  // Set before painting begins, so the first page is already landscape.
  device.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
  device.setPageMargins(QMarginsF(0, 0, 0, 0));
  const TextMeasure measure = [&device](const QString& text, double size, bool bold) {
    return QFontMetricsF(ReportFont(size, bold), &device).horizontalAdvance(text);
  };
  const ReportLayout layout = LayOutReport(data, HasSnapshots(extras.History), measure);

  ChartColorArray colors{};
  ChartColorGenerator().RandomizeChartColors(colors, int(data.Exact.Rows.size()));

  QPainter painter;
  if (!painter.begin(&device)) return false;
  for (size_t page = 0; page < layout.Pages.size(); ++page) {
    // begin() has opened the first page, so new ones are needed from the second on.
    if (page > 0 && !device.newPage()) return false;
    const ReportPage& p = layout.Pages[page];
    painter.setPen(QPen(Qt::black, 0.5));
    for (const QLineF& rule : p.Rules) painter.drawLine(rule);
    for (const ReportSwatch& swatch : p.Swatches) {
      painter.fillRect(swatch.Box, ToQColor(colors[swatch.Row]));
    }
    for (const ReportText& text : p.Texts) {
      painter.setFont(ReportFont(text.PointSize, text.Bold));
      painter.drawText(text.Box, text.Flags, text.Text);
    }
    for (const ReportChart& chart : p.Charts) {
      if (chart.What == ReportChart::Kind::Pie) {
        DrawPie(painter, chart.Box, data, colors);
      } else {
        DrawHistory(painter, chart.Box, data, extras.History);
      }
    }
  }
  return painter.end();
}

void WritePdfReport(const QString& path, const ReportData& data, const ReportExtras& extras) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    // PaintReport doesn't set the resolution, so it must be set before the call.
    writer.setResolution(kReportDotsPerInch);
    writer.setCreator(QStringLiteral("myPELM"));
    writer.setTitle(ReportTitle(data.When));
    if (!PaintReport(writer, data, extras)) throw WriteError(path);
  }
  // The writer is gone by now, so the buffer holds the finished document.
  WriteFileDurably(path, buffer.data());
}

}  // namespace pelm

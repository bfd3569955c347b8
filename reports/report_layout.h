#pragma once

#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

#include "reports/report_data.h"

namespace pelm {

// The report's pages laid out in points (1/72 inch) on landscape A4. Painting only draws what
// is placed here, on a PDF file or a printer alike.

struct ReportText {
  QRectF Box;
  QString Text;
  double PointSize = 9;
  bool Bold = false;
  int Flags = Qt::AlignLeft | Qt::AlignVCenter;  // alignment and wrapping, as drawText takes
};

// A place for one of the program's charts, drawn as the chart view draws it.
struct ReportChart {
  enum class Kind { Pie, History };
  Kind What = Kind::Pie;
  QRectF Box;
};

struct ReportSwatch {
  QRectF Box;
  int Row = 0;  // the instrument row, whose chart colour fills it
};

struct ReportPage {
  std::vector<ReportText> Texts;
  std::vector<QLineF> Rules;
  std::vector<ReportSwatch> Swatches;
  std::vector<ReportChart> Charts;
};

struct ReportLayout {
  QSizeF Page;  // points
  std::vector<ReportPage> Pages;
};

// The width of a text in points at a point size, bold or not.
using TextMeasure = std::function<double(const QString& text, double pointSize, bool bold)>;

constexpr double kReportMargin = 36;
constexpr double kReportBodySize = 8;

// Page 1: title, date, the portfolio's path, the instruments with every exact figure
// right-aligned and grouped, the totals, the summary and the dividends received per year;
// then the pie by current value with its legend; then, when `withHistory`, the history chart.
// Lists too long for a page go on over the next.
ReportLayout LayOutReport(const ReportData& data, bool withHistory, const TextMeasure& measure);

// The title: "Портфель на 17.12.2026 10:45".
QString ReportTitle(const QDateTime& when);

}  // namespace pelm

#pragma once

// Where the chart's slices, bars and marks go: plain geometry from the points, the area and the
// font, so that it can be checked without painting.

#include <QChar>
#include <QColor>
#include <QFontMetricsF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <limits>
#include <vector>

namespace pelm {

struct ChartPoint {
  double Value = 0;
  QString Label;
  QColor Color;
};

// Mark texts. The thousands separator follows the decimal one (GroupThousands): "," groups with
// a no-break space, "." groups with ",".
// A share in percent as "##0.## %": "33,33 %", "50 %", "12,5 %".
QString PercentMarkText(double percent, QChar decimalSeparator);
// A value as "#,##0.###": "1 234 567,125", "-0,5", "12".
QString ValueMarkText(double value, QChar decimalSeparator);

// Where everything goes, in widget pixels. Angles are degrees counter-clockwise from the
// 3 o'clock direction, as QPainter counts them.
struct PieSlice {
  int Point = 0;  // index into the series
  double StartAngle = 0;
  double SpanAngle = 0;
  QColor Color;
};

struct ChartBar {
  int Point = 0;
  QRectF Rect;  // zero height for a zero value
  QColor Color;
  bool Negative = false;  // hangs below the zero line
};

struct ChartMark {
  int Point = 0;
  QString Text;
  QRectF Rect;
  // The dotted line: its first segment runs 8 px out from the slice or bar; a second one reaches
  // the mark when the mark had to move away to stay readable.
  QPolygonF Leader;
};

struct ChartLayout {
  QRectF PieRect;  // null when no slice is drawn
  std::vector<PieSlice> Slices;
  std::vector<ChartBar> Bars;
  std::vector<ChartMark> Marks;
};

constexpr double kPieRadius = 100;
constexpr double kPieRotation = 30;
constexpr double kLeaderLength = 8;
constexpr double kBarWidthShare = 0.9;

// A pie's slices below kSmallSliceShare of the whole are too small to read: when there are two or
// more, they become one slice «прочие» at the end, in grey. Values <= 0 stay as they are.
constexpr double kSmallSliceShare = 0.02;
std::vector<ChartPoint> GatherSmallSlices(std::vector<ChartPoint> points);

// The pie: a circle of kPieRadius, halfway up the area. Values <= 0 (and non-finite ones) have no
// slice and no mark; the rest share the circle. The first slice starts kPieRotation degrees
// counter-clockwise from 3 o'clock and the following ones continue counter-clockwise. Nothing is
// drawn right of `marksRight` (the area's width when it is wider or not given): the circle sits
// in the middle of the room left of it, moved sideways so that the widest mark of each side fits
// beside it; marks too wide for that keep their number and lose the end of their name.
ChartLayout LayOutPie(const std::vector<ChartPoint>& points, const QSizeF& area,
                      const QFontMetricsF& metrics, QChar decimalSeparator,
                      double marksRight = std::numeric_limits<double>::infinity());

// The bars: one slot per point from left to right over the room left of `marksRight`, the bar
// kBarWidthShare of it. Positive values rise from the zero line, negative ones hang below it, a
// zero value is a flat bar on it. The value scale leaves room for the marks above and below.
ChartLayout LayOutBars(const std::vector<ChartPoint>& points, const QSizeF& area,
                       const QFontMetricsF& metrics, QChar decimalSeparator,
                       double marksRight = std::numeric_limits<double>::infinity());

}  // namespace pelm

#pragma once

#include <QChar>
#include <QColor>
#include <QFontMetricsF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>
#include <array>
#include <limits>
#include <vector>

namespace pelm {

struct ChartPoint {
  double Value = 0;
  QString Label;
  QColor Color;
};

// The points of one series in the order they were added. Every change asks the owning widget
// for a repaint.
class ChartSeries {
 public:
  enum class Kind { Pie, Bar };

  ChartSeries(Kind kind, QString name, QWidget* owner = nullptr);
  ChartSeries(const ChartSeries&) = delete;
  ChartSeries& operator=(const ChartSeries&) = delete;

  Kind SeriesKind() const { return kind_; }
  const QString& Name() const { return name_; }
  const std::vector<ChartPoint>& Points() const { return points_; }

  void Clear();
  // Appends a point after the others; returns its index.
  int Add(double value, const QString& label, const QColor& color);

 private:
  void Changed();

  Kind kind_;
  QString name_;
  QWidget* owner_;
  std::vector<ChartPoint> points_;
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

// The chart: a flat silver area without frame, legend, axes or title, with a pie series (index 0,
// "Series1") and a bar series (index 1, "Series2"). Each series draws itself when it has points.
class Chart : public QWidget {
  Q_OBJECT

 public:
  explicit Chart(QWidget* parent = nullptr);

  static constexpr int kSeriesCount = 2;
  // Throws std::out_of_range for any index but 0 and 1.
  ChartSeries& Series(int index);
  const ChartSeries& Series(int index) const;

  QChar DecimalSeparator() const { return decimalSeparator_; }
  void SetDecimalSeparator(QChar separator);

  // Where the room for marks ends, in the chart's pixels: controls laid over the chart's right
  // part would hide them. Negative for the whole width.
  int MarksRight() const { return marksRight_; }
  void SetMarksRight(int x);

  // What a paint would draw now, bars first, then the pie.
  ChartLayout Layout() const;

  QSize sizeHint() const override { return {447, 335}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<ChartSeries, kSeriesCount> series_;
  QChar decimalSeparator_ = QLatin1Char(',');
  int marksRight_ = -1;
};

}  // namespace pelm

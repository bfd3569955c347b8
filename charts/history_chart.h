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
#include <vector>

#include "charts/time_axis.h"

namespace pelm {

// The portfolio over time: the money on the exchange and the dividends received, one point per
// moment, drawn as two lines against time.
struct HistoryPoint {
  qint64 Time = 0;  // milliseconds since 1970
  double Total = 0;
  double Dividends = 0;
};

struct HistoryChartData {
  std::vector<HistoryPoint> Points;  // oldest first
  bool LastIsNow = false;            // the last point is the portfolio as the window has it
  QString Note;                      // the line under the chart
  QString NoteTip;                   // its tooltip: every skipped snapshot and why
};

// The two lines: 0 is the total, against the left axis; 1 the dividends, against the right one.
constexpr int kHistoryLines = 2;
extern const std::array<QString, kHistoryLines> kHistoryLegend;
extern const std::array<QColor, kHistoryLines> kHistoryColors;

constexpr double kHistoryHoverDistance = 8;  // how near a point the pointer shows its tooltip

struct PlacedTick {
  double Position = 0;  // x on the time axis, y on the amount axes
  QString Text;
  QRectF TextRect;
};

struct HistoryMark {
  int Line = 0;
  int Point = 0;
  QString Text;
  QRectF Rect;
};

struct LegendEntry {
  QRectF Sample;  // where a short piece of the line is drawn
  QRectF TextRect;
  QString Text;
};

// Where everything goes, in widget pixels.
struct HistoryLayout {
  QRectF Plot;
  std::array<QPolygonF, kHistoryLines> Lines;  // one vertex per point, in order
  bool DrawDots = false;                       // points far enough apart to mark each one
  bool LastIsNow = false;                      // the last vertex of each line is "now"
  std::vector<PlacedTick> TimeTicks;
  std::array<std::vector<PlacedTick>, kHistoryLines> AmountTicks;  // left, right
  std::vector<HistoryMark> Marks;  // each line's value at its first and last point
  std::array<LegendEntry, kHistoryLines> Legend;
  QString Note;  // whole, wrapped to as many lines as it takes
  QRectF NoteRect;
};

// Lays out the chart for `area`. Times run left to right at their real distances; a range under
// an hour is widened around its middle, so "now" alone stands in the centre. Each line has its
// own amount axis; both share one grid.
HistoryLayout LayOutHistory(const HistoryChartData& data, const QSizeF& area,
                            const QFontMetricsF& metrics, QChar decimalSeparator);

// The point nearest to `pos` on either line, if within kHistoryHoverDistance; else -1.
int HistoryPointAt(const HistoryLayout& layout, const QPointF& pos);

// "04.03.2026 09:05", then each line's legend and value ("всего на бирже: 274 753,40").
QString HistoryToolTip(const HistoryChartData& data, int point, QChar decimalSeparator);

// An amount with two decimals, thousands grouped as in the totals' tooltips: "274 753,40".
QString MoneyText(double value, QChar decimalSeparator);

class HistoryChart : public QWidget {
  Q_OBJECT

 public:
  explicit HistoryChart(QWidget* parent = nullptr);

  const HistoryChartData& Data() const { return data_; }
  void SetData(HistoryChartData data);

  QChar DecimalSeparator() const { return decimalSeparator_; }
  void SetDecimalSeparator(QChar separator);

  // What a paint would draw now.
  HistoryLayout Layout() const;

  QSize sizeHint() const override { return {447, 335}; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  HistoryChartData data_;
  QChar decimalSeparator_ = QLatin1Char(',');
};

}  // namespace pelm

#pragma once

#include <QChar>
#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

#include "charts/chart_layout.h"

namespace pelm {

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

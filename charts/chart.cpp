/*
 * Keeps the points of a pie and a bar series and paints them on a silver widget. Nothing laid out
 * is stored: each paint calls Layout(), which computes slices, bars and marks afresh from the
 * points, font, widget size, separator and right limit. A change therefore only has to store its
 * value and ask for an update. Painting goes from back to front: background, bars, slices, leader
 * lines, then mark texts.
 */
#include "charts/chart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <limits>
#include <stdexcept>
#include <utility>

namespace pelm {

ChartSeries::ChartSeries(Kind kind, QString name, QWidget* owner)
    : kind_(kind), name_(std::move(name)), owner_(owner) {}

void ChartSeries::Clear() {
  points_.clear();
  Changed();
}

int ChartSeries::Add(double value, const QString& label, const QColor& color) {
  points_.push_back({value, label, color});
  Changed();
  // The index holds until the next Clear(), as points are only ever appended.
  return static_cast<int>(points_.size()) - 1;
}

void ChartSeries::Changed() {
  // A queued repaint: a fill adds up to twelve points and should draw once.
  if (owner_ != nullptr) owner_->update();
}

namespace {

const QColor kSilver(192, 192, 192);

}  // namespace

// Each series gets this widget as its owner for repaints; it only stores the pointer here, while
// the widget is still being built.
Chart::Chart(QWidget* parent)
    : QWidget(parent),
      series_{ChartSeries(ChartSeries::Kind::Pie, QStringLiteral("Series1"), this),
              ChartSeries(ChartSeries::Kind::Bar, QStringLiteral("Series2"), this)} {}

ChartSeries& Chart::Series(int index) {
  // A negative index turns into a huge size_t, so at() throws for it just as for one past the end.
  return series_.at(static_cast<size_t>(index));
}

const ChartSeries& Chart::Series(int index) const {
  return series_.at(static_cast<size_t>(index));
}

void Chart::SetDecimalSeparator(QChar separator) {
  if (separator == decimalSeparator_) return;
  decimalSeparator_ = separator;
  update();
}

void Chart::SetMarksRight(int x) {
  if (x == marksRight_) return;
  marksRight_ = x;
  update();
}

ChartLayout Chart::Layout() const {
  const QFontMetricsF metrics(font());
  const QSizeF area(size());
  // Any negative value means no limit, and infinity lets the layout functions compare against it
  // without a special case.
  const double marksRight =
      marksRight_ < 0 ? std::numeric_limits<double>::infinity() : double(marksRight_);
  ChartLayout layout;
  for (const ChartSeries& series : series_) {
    ChartLayout part =
        series.SeriesKind() == ChartSeries::Kind::Pie
            ? LayOutPie(series.Points(), area, metrics, decimalSeparator_, marksRight)
            : LayOutBars(series.Points(), area, metrics, decimalSeparator_, marksRight);
    // The pie is laid out first; skipping a null rectangle keeps the bars' part from wiping out
    // the one its slices need.
    if (!part.PieRect.isNull()) layout.PieRect = part.PieRect;
    layout.Slices.insert(layout.Slices.end(), part.Slices.begin(), part.Slices.end());
    layout.Bars.insert(layout.Bars.end(), part.Bars.begin(), part.Bars.end());
    layout.Marks.insert(layout.Marks.end(), part.Marks.begin(), part.Marks.end());
  }
  return layout;
}

void Chart::paintEvent(QPaintEvent*) {
  const ChartLayout layout = Layout();
  QPainter painter(this);
  painter.fillRect(rect(), kSilver);

  painter.setPen(Qt::NoPen);
  for (const ChartBar& bar : layout.Bars) {
    if (bar.Rect.height() < 1) {
      // A zero value still shows where its bar stands.
      painter.fillRect(QRectF(bar.Rect.left(), bar.Rect.top() - 1, bar.Rect.width(), 1), bar.Color);
      continue;
    }
    // Light at the free end, the point's own colour over the half next to the zero line.
    QLinearGradient gradient(bar.Negative ? bar.Rect.bottomLeft() : bar.Rect.topLeft(),
                             bar.Negative ? bar.Rect.topLeft() : bar.Rect.bottomLeft());
    // Moves a channel 55% of the way to full: 0 becomes 0.55, 0.2 becomes 0.64, and 1 stays 1.
    const auto lighten = [](double channel) { return channel + (1 - channel) * 0.55; };
    const QColor light =
        QColor::fromRgbF(float(lighten(bar.Color.redF())), float(lighten(bar.Color.greenF())),
                         float(lighten(bar.Color.blueF())));
    gradient.setColorAt(0, light);
    gradient.setColorAt(0.5, bar.Color);
    gradient.setColorAt(1, bar.Color);
    painter.fillRect(bar.Rect, gradient);
  }

  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const PieSlice& slice : layout.Slices) {
    // The path starts at the centre, arcTo adds the line out to the arc's start, and closing it
    // draws the other radius back.
    QPainterPath path(layout.PieRect.center());
    path.arcTo(layout.PieRect, slice.StartAngle, slice.SpanAngle);
    path.closeSubpath();
    painter.fillPath(path, slice.Color);
  }
  painter.setRenderHint(QPainter::Antialiasing, false);

  // Leaders stop at the edge of every mark, so a line never runs through a text.
  QRegion free(rect());
  // toAlignedRect rounds outwards, so an edge at 10.3 clips from pixel 10 and no part of the
  // text's rectangle is left open to a line.
  for (const ChartMark& mark : layout.Marks) free -= QRegion(mark.Rect.toAlignedRect());
  painter.setClipRegion(free);
  painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  for (const ChartMark& mark : layout.Marks) painter.drawPolyline(mark.Leader);
  // The clip leaves out exactly the rectangles the texts go into, so it must be lifted before they
  // are drawn.
  painter.setClipping(false);

  painter.setPen(Qt::black);
  for (const ChartMark& mark : layout.Marks) {
    painter.drawText(mark.Rect, Qt::AlignCenter | Qt::TextSingleLine, mark.Text);
  }
}

}  // namespace pelm

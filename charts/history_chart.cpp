#include "charts/history_chart.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPen>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>

#include "valuation/exact_totals.h"

namespace pelm {

// Indexed by line like kHistoryColors, Value() and the layout's per-line arrays; a change of order
// here must be made in all of them.
const std::array<QString, kHistoryLines> kHistoryLegend = {QStringLiteral("всего на бирже"),
                                                           QStringLiteral("получено дивидендов")};
const std::array<QColor, kHistoryLines> kHistoryColors = {QColor(0, 0, 128), QColor(0, 100, 0)};

namespace {

const QColor kSilver(192, 192, 192);
const QColor kGrid(160, 160, 160);
constexpr double kMargin = 4;
constexpr double kTickLength = 3;
constexpr double kLabelGap = 3;       // between a tick and its label
constexpr double kInset = 6;          // the first and last points stand this far inside the plot
constexpr double kMarkGap = 3;        // between a point and its mark
constexpr double kLegendSample = 18;  // the piece of line before a legend text
// Used both to measure the note's height and to draw it: with different flags the text could wrap
// into more rows than its rect holds.
constexpr int kNoteFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
constexpr double kLegendSpacing = 16;
constexpr double kDotSpacing = 6;  // points closer than this on average get no dot of their own
// In milliseconds, as the points' times are, so one hour.
constexpr qint64 kShortestRange = 3'600'000;

double Value(const HistoryPoint& point, int line) {
  return line == 0 ? point.Total : point.Dividends;
}

// The lowest and highest finite value of a line.
std::pair<double, double> Extent(const std::vector<HistoryPoint>& points, int line) {
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const HistoryPoint& p : points) {
    const double v = Value(p, line);
    if (!std::isfinite(v)) continue;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // No finite value leaves low at plus and high at minus infinity; the scales then get 0..0
  // instead of infinities.
  if (low > high) return {0, 0};
  return {low, high};
}

// Whether the segment from `a` to `b` passes through `rect` (clipped Liang-Barsky style).
bool Crosses(const QPointF& a, const QPointF& b, const QRectF& rect) {
  double t0 = 0;
  double t1 = 1;
  const QPointF d = b - a;
  // Keeps t0..t1 as the part of the segment still inside: an edge being entered (p < 0) raises t0,
  // one being left lowers t1, and the segment misses once they pass each other. With p == 0 it
  // runs parallel to the edge, so just the side it lies on counts. For a == b all four p are 0,
  // which makes this a plain test whether the point is in the rect.
  const auto clip = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  return clip(-d.x(), a.x() - rect.left()) && clip(d.x(), rect.right() - a.x()) &&
         clip(-d.y(), a.y() - rect.top()) && clip(d.y(), rect.bottom() - a.y());
}

// How many pieces of the line, its points counted as pieces of their own, pass through `rect`.
int CrossedSegments(const QPolygonF& line, const QRectF& rect) {
  int crossed = 0;
  for (int i = 0; i < line.size(); ++i) {
    const QPointF& from = line[i];
    // The last point is paired with itself, so a line of a single point can still be counted.
    const QPointF& to = i + 1 < line.size() ? line[i + 1] : line[i];
    // A piece wholly to the left or right is dropped by its x alone, before the dearer clipping.
    // The 2 px widening below therefore matters for pieces that pass just above or below.
    if (std::max(from.x(), to.x()) < rect.left() || std::min(from.x(), to.x()) > rect.right()) {
      continue;
    }
    if (Crosses(from, to, rect.adjusted(-2, -2, 2, 2))) ++crossed;
  }
  return crossed;
}

}  // namespace

// Marks and tooltips both take their amounts from here, so the same value reads the same in the
// two.
QString MoneyText(double value, QChar decimalSeparator) {
  return GroupedText(value, 2, decimalSeparator);
}

// Works from the outside in, and the order matters: the legend, note and time labels fix the
// plot's height, the height limits the number of scale steps, the steps give the amount labels,
// and their widest texts fix the plot's left and right edges. Only then can points, ticks and
// marks be placed.
HistoryLayout LayOutHistory(const HistoryChartData& data, const QSizeF& area,
                            const QFontMetricsF& metrics, QChar decimalSeparator) {
  HistoryLayout layout;
  const double lineHeight = std::ceil(metrics.height());
  const double width = area.width();
  const double height = area.height();
  const TextWidth textWidth = [&metrics](const QString& text) {
    return std::ceil(metrics.horizontalAdvance(text));
  };

  // The legend across the top, centred.
  double legendWidth = kLegendSpacing * (kHistoryLines - 1);
  for (const QString& text : kHistoryLegend)
    legendWidth += kLegendSample + kLabelGap + textWidth(text);
  // A legend wider than the widget starts at the margin and runs off on the right.
  double x = std::max(kMargin, (width - legendWidth) / 2);
  for (int line = 0; line < kHistoryLines; ++line) {
    LegendEntry& entry = layout.Legend[line];
    entry.Text = kHistoryLegend[line];
    entry.Sample = QRectF(x, kMargin, kLegendSample, lineHeight);
    entry.TextRect =
        QRectF(x + kLegendSample + kLabelGap, kMargin, textWidth(entry.Text), lineHeight);
    x = entry.TextRect.right() + kLegendSpacing;
  }

  // The note along the bottom, the time labels above it.
  double bottom = height - kMargin;
  // The note takes its room from the plot, one row at least. At height 300 with 15 px rows, a
  // one-row note spans 281..296 and bottom becomes 279; the time labels then start at 264 and the
  // plot ends at 260.
  if (!data.Note.isEmpty()) {
    const double noteWidth = width - 2 * kMargin;
    layout.Note = data.Note;
    const double noteHeight = std::max(
        lineHeight,
        std::ceil(
            metrics.boundingRect(QRectF(0, 0, noteWidth, height), kNoteFlags, data.Note).height()));
    layout.NoteRect = QRectF(kMargin, bottom - noteHeight, noteWidth, noteHeight);
    bottom = layout.NoteRect.top() - 2;
  }
  const double timeLabelTop = bottom - lineHeight;
  // Half a line above the plot for the top amount labels, centred on their ticks.
  const double plotTop = kMargin + lineHeight * 2;
  const double plotBottom = timeLabelTop - kTickLength - 1;
  // A provisional plot over the full width, so that the early return for no points or too little
  // height still gives the painter a bottom axis to draw.
  layout.Plot = QRectF(kMargin, plotTop, width - 2 * kMargin, std::max(0.0, plotBottom - plotTop));
  const std::vector<HistoryPoint>& points = data.Points;
  if (points.empty() || plotBottom <= plotTop) return layout;

  // Each line on its own scale, both with the same number of steps.
  const int maxIntervals = std::max(1, int((plotBottom - plotTop) / (2.5 * lineHeight)));
  const auto [totalLow, totalHigh] = Extent(points, 0);
  const auto [dividendLow, dividendHigh] = Extent(points, 1);
  const AmountScale left = RoundAmountScale(totalLow, totalHigh, maxIntervals, decimalSeparator);
  // Takes the step count the left scale settled on, not maxIntervals: the grid is drawn from the
  // left ticks alone, and the right ticks can only meet it when the counts agree.
  const AmountScale right =
      AlignedAmountScale(dividendLow, dividendHigh, left.Intervals, decimalSeparator);
  const std::array<const AmountScale*, kHistoryLines> scales = {&left, &right};
  std::array<double, kHistoryLines> labelWidths{};
  for (int line = 0; line < kHistoryLines; ++line) {
    for (const AxisTick& tick : scales[line]->Ticks) {
      labelWidths[line] = std::max(labelWidths[line], textWidth(tick.Text));
    }
  }
  const double plotLeft = kMargin + labelWidths[0] + kLabelGap + kTickLength;
  const double plotRight = width - kMargin - labelWidths[1] - kLabelGap - kTickLength;
  layout.Plot =
      QRectF(QPointF(plotLeft, plotTop), QPointF(std::max(plotLeft, plotRight), plotBottom));
  const QRectF& plot = layout.Plot;
  // A line's room above its highest and below its lowest point holds the marks there.
  const double pad = std::min(lineHeight + kMarkGap, plot.height() / 4);
  // Min lands `pad` above the plot's bottom and Max `pad` below its top. The division needs a
  // scale whose Max differs from its Min, also for a line whose values are all equal.
  const auto yOf = [&](int line, double value) {
    const AmountScale& s = *scales[line];
    return plot.bottom() - pad - (value - s.Min) / (s.Max - s.Min) * (plot.height() - 2 * pad);
  };
  for (int line = 0; line < kHistoryLines; ++line) {
    for (const AxisTick& tick : scales[line]->Ticks) {
      const double y = yOf(line, tick.Value);
      const double labelLeft = line == 0 ? kMargin : plot.right() + kTickLength + kLabelGap;
      // All labels of a side share the widest one's width, so the right-aligned left labels end at
      // the same distance from the axis.
      layout.AmountTicks[line].push_back(
          {y, tick.Text, QRectF(labelLeft, y - lineHeight / 2, labelWidths[line], lineHeight)});
    }
  }

  // Real time from left to right.
  qint64 first = points.front().Time;
  qint64 last = points.back().Time;
  // Widened evenly around its middle, which also keeps xOf from dividing by zero. A single point
  // gets half an hour on each side and stands in the centre; two points ten minutes apart stand at
  // about 42 % and 58 % of the span.
  if (last - first < kShortestRange) {
    first = first + (last - first) / 2 - kShortestRange / 2;
    last = first + kShortestRange;
  }
  const double xLeft = plot.left() + kInset;
  const double xSpan = std::max(0.0, plot.width() - 2 * kInset);
  const auto xOf = [&](qint64 time) {
    return xLeft + double(time - first) / double(last - first) * xSpan;
  };
  for (const AxisTick& tick : TimeTicks(first, last, xSpan, textWidth)) {
    const double tickX = xOf(qint64(tick.Value));
    const double labelWidth = textWidth(tick.Text);
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires,
    // when a label is wider than the widget.
    const double labelLeft = std::clamp(tickX - labelWidth / 2, kMargin,
                                        std::max(kMargin, width - kMargin - labelWidth));
    layout.TimeTicks.push_back(
        {tickX, tick.Text, QRectF(labelLeft, timeLabelTop, labelWidth, lineHeight)});
  }

  // Each point is added to both lines, whatever its values, so an index into a line is also the
  // index into data.Points. HistoryPointAt and the marks depend on that.
  for (const HistoryPoint& p : points) {
    for (int line = 0; line < kHistoryLines; ++line) {
      layout.Lines[line] << QPointF(xOf(p.Time), yOf(line, Value(p, line)));
    }
  }
  // A single point has no line to show it, so it gets its dot in any case. Over 600 px, 101 points
  // are 6 px apart and keep their dots; 102 points lose them.
  layout.DrawDots = points.size() == 1 || xSpan / double(points.size() - 1) >= kDotSpacing;
  layout.LastIsNow = data.LastIsNow;

  // Each line's value at its first and last point, beside the point on the side where it covers
  // the fewest pieces of line and no other mark.
  std::vector<int> ends = {0};
  if (points.size() > 1) ends.push_back(int(points.size()) - 1);
  for (const int end : ends) {
    for (int line = 0; line < kHistoryLines; ++line) {
      const QString text = MoneyText(Value(points[end], line), decimalSeparator);
      const QSizeF size(textWidth(text) + 2, lineHeight);
      const QPointF point = layout.Lines[line][end];
      double left = point.x() - size.width() / 2;
      // The first mark runs rightwards from its point and the last one leftwards, both into the
      // plot; the mark of a single point stays centred on it.
      if (ends.size() > 1) left = end == 0 ? point.x() - 2 : point.x() + 2 - size.width();
      left =
          std::clamp(left, plot.left() + 1, std::max(plot.left() + 1, plot.right() - size.width()));
      QRectF best;
      double bestCost = std::numeric_limits<double>::max();
      for (int away = 0; away < 3; ++away) {
        for (const bool above : {true, false}) {
          const double offset = kMarkGap + away * size.height();
          QRectF rect(
              QPointF(left, above ? point.y() - offset - size.height() : point.y() + offset), size);
          // Moved into the plot before the cost is taken, so that the cost is that of the place
          // the mark would really get.
          rect.moveTop(std::clamp(rect.top(), plot.top(), plot.bottom() - rect.height()));
          double cost = away * 0.5 + (above ? 0 : 0.1);
          for (const QPolygonF& other : layout.Lines) cost += CrossedSegments(other, rect);
          for (const HistoryMark& placed : layout.Marks) {
            if (placed.Rect.intersects(rect)) cost += 100;
          }
          // Strictly less, so of equal places the earlier one wins: nearer before further, above
          // before below.
          if (cost < bestCost) {
            bestCost = cost;
            best = rect;
          }
        }
      }
      layout.Marks.push_back({line, end, text, best});
    }
  }
  return layout;
}

// Looks through both lines, so hovering either one finds the point, or -1 when none is within
// kHistoryHoverDistance. The limit itself still counts, and of equally near points the later one
// wins. A point without a finite position fails the comparison and is not found.
int HistoryPointAt(const HistoryLayout& layout, const QPointF& pos) {
  int nearest = -1;
  double best = kHistoryHoverDistance;
  for (const QPolygonF& line : layout.Lines) {
    for (int i = 0; i < line.size(); ++i) {
      const double distance = QLineF(line[i], pos).length();
      if (distance <= best) {
        best = distance;
        nearest = i;
      }
    }
  }
  return nearest;
}

// Gives the time and then a row for each line, whichever line was hit; an index outside the points
// gives an empty text.
QString HistoryToolTip(const HistoryChartData& data, int point, QChar decimalSeparator) {
  if (point < 0 || point >= int(data.Points.size())) return {};
  const HistoryPoint& p = data.Points[point];
  QString text = DateTimeText(QDateTime::fromMSecsSinceEpoch(p.Time, Qt::LocalTime));
  if (data.LastIsNow && point == int(data.Points.size()) - 1)
    text = QStringLiteral("сейчас, ") + text;
  for (int line = 0; line < kHistoryLines; ++line) {
    text += u'\n' + kHistoryLegend[line] + QStringLiteral(": ") +
            MoneyText(Value(p, line), decimalSeparator);
  }
  return text;
}

HistoryChart::HistoryChart(QWidget* parent) : QWidget(parent) {}

// No layout is kept, so a repaint is all that new data needs.
void HistoryChart::SetData(HistoryChartData data) {
  data_ = std::move(data);
  update();
}

void HistoryChart::SetDecimalSeparator(QChar separator) {
  if (separator == decimalSeparator_) return;
  decimalSeparator_ = separator;
  update();
}

// Reads the size and font afresh, so nothing has to be reset when either changes.
HistoryLayout HistoryChart::Layout() const {
  return LayOutHistory(data_, QSizeF(size()), QFontMetricsF(font()), decimalSeparator_);
}

bool HistoryChart::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const HistoryLayout layout = Layout();
  const int point = HistoryPointAt(layout, help->pos());
  // Points come first; the note's own tip shows only where no point is near. Its rect goes along
  // so that Qt takes the tip down once the mouse leaves the note.
  if (point < 0 && !data_.NoteTip.isEmpty() && layout.NoteRect.contains(help->pos())) {
    QToolTip::showText(help->globalPos(), data_.NoteTip, this, layout.NoteRect.toAlignedRect());
  } else if (point < 0) {
    // Away from points and note, a tip still showing from before is taken down.
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), HistoryToolTip(data_, point, decimalSeparator_), this);
  }
  return true;
}

void HistoryChart::paintEvent(QPaintEvent*) {
  const HistoryLayout layout = Layout();
  const QRectF& plot = layout.Plot;
  QPainter painter(this);
  painter.fillRect(rect(), kSilver);

  // The grid under everything, then the axes with their ticks and labels.
  painter.setPen(QPen(kGrid, 1, Qt::DotLine));
  // The left ticks serve as the grid for both axes.
  for (const PlacedTick& tick : layout.AmountTicks[0]) {
    painter.drawLine(QPointF(plot.left(), tick.Position), QPointF(plot.right(), tick.Position));
  }
  for (const PlacedTick& tick : layout.TimeTicks) {
    painter.drawLine(QPointF(tick.Position, plot.top()), QPointF(tick.Position, plot.bottom()));
  }
  painter.setPen(Qt::black);
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  // Without amount ticks, as when there are no points, the bottom axis stands alone.
  if (!layout.AmountTicks[0].empty()) {
    painter.drawLine(plot.topLeft(), plot.bottomLeft());
    painter.drawLine(plot.topRight(), plot.bottomRight());
  }
  for (const PlacedTick& tick : layout.TimeTicks) {
    painter.drawLine(QPointF(tick.Position, plot.bottom()),
                     QPointF(tick.Position, plot.bottom() + kTickLength));
    painter.drawText(tick.TextRect, Qt::AlignCenter | Qt::TextSingleLine, tick.Text);
  }
  for (int line = 0; line < kHistoryLines; ++line) {
    painter.setPen(kHistoryColors[line]);
    const double axisX = line == 0 ? plot.left() : plot.right();
    const double tickEnd = line == 0 ? axisX - kTickLength : axisX + kTickLength;
    const Qt::Alignment align = line == 0 ? Qt::AlignRight : Qt::AlignLeft;
    for (const PlacedTick& tick : layout.AmountTicks[line]) {
      painter.drawLine(QPointF(axisX, tick.Position), QPointF(tickEnd, tick.Position));
      painter.drawText(tick.TextRect, align | Qt::AlignVCenter | Qt::TextSingleLine, tick.Text);
    }
  }

  painter.setRenderHint(QPainter::Antialiasing, true);
  // Nothing of a line leaves the plot, whatever its points.
  painter.setClipRect(plot.adjusted(-5, -5, 5, 5));
  for (int line = 0; line < kHistoryLines; ++line) {
    const QPolygonF& points = layout.Lines[line];
    const QColor& color = kHistoryColors[line];
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(points);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    if (layout.DrawDots) {
      for (const QPointF& p : points) painter.drawEllipse(p, 2.5, 2.5);
    }
    // Drawn over the dot of the last point, which the wider, filled ring covers.
    if (layout.LastIsNow && !points.isEmpty()) {
      // "Now" is a ring, so it reads apart from the snapshots.
      painter.setPen(QPen(color, 2));
      painter.setBrush(kSilver);
      painter.drawEllipse(points.back(), 4, 4);
    }
    // The legend's piece of line.
    painter.setClipping(false);
    // The sample lies above the plot, outside the clip, so clipping is off while it is drawn and
    // back on, with the same rect, for the next line.
    const LegendEntry& entry = layout.Legend[line];
    painter.setPen(QPen(color, 2));
    const double y = entry.Sample.center().y();
    painter.drawLine(QPointF(entry.Sample.left(), y), QPointF(entry.Sample.right(), y));
    painter.setClipping(true);
  }
  painter.setClipping(false);
  painter.setRenderHint(QPainter::Antialiasing, false);

  // Drawn after both lines, so that no line runs over an amount.
  for (const HistoryMark& mark : layout.Marks) {
    painter.setPen(kHistoryColors[mark.Line]);
    painter.drawText(mark.Rect, Qt::AlignCenter | Qt::TextSingleLine, mark.Text);
  }
  painter.setPen(Qt::black);
  for (const LegendEntry& entry : layout.Legend) {
    painter.drawText(entry.TextRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     entry.Text);
  }
  painter.drawText(layout.NoteRect, kNoteFlags, layout.Note);
}

}  // namespace pelm

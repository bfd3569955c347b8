#include "charts/chart_layout.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "portfolio/digit_groups.h"

namespace pelm {

namespace {

constexpr double kMarkGap = 2;      // between a leader's end and its mark, and between marks
constexpr double kMarkPadding = 2;  // added to a text's width so no glyph touches the edge
constexpr double kPieClearance = 3;

// Digits with up to `decimals` places, trailing zeros dropped, integer part grouped when `grouped`.
QString DecimalText(double value, int decimals, QChar decimalSeparator, bool grouped) {
  if (!std::isfinite(value)) return QString::number(value);
  const QString digits = QString::number(std::fabs(value), 'f', decimals);
  const qsizetype dot = digits.indexOf(QLatin1Char('.'));
  QString integer = dot < 0 ? digits : digits.left(dot);
  QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  const bool zero = integer == QLatin1String("0") && fraction.isEmpty();
  QString text = value < 0 && !zero ? QStringLiteral("-") : QString();
  text += integer;
  if (!fraction.isEmpty()) text += decimalSeparator + fraction;
  return grouped ? GroupThousands(text, decimalSeparator) : text;
}

QString MarkText(const QString& label, const QString& number) {
  return label.isEmpty() ? number : label + QLatin1Char(' ') + number;
}

QSizeF MarkSize(const QString& text, const QFontMetricsF& metrics) {
  return {std::ceil(metrics.horizontalAdvance(text)) + kMarkPadding, std::ceil(metrics.height())};
}

QPointF NearestPoint(const QRectF& rect, const QPointF& point) {
  return {std::clamp(point.x(), rect.left(), rect.right()),
          std::clamp(point.y(), rect.top(), rect.bottom())};
}

// The leader runs from `base` to `tip`; when the mark was moved off the tip, on to the mark.
QPolygonF Leader(const QPointF& base, const QPointF& tip, const QRectF& mark) {
  QPolygonF leader{base, tip};
  const QPointF end = NearestPoint(mark, tip);
  if (QLineF(tip, end).length() > kMarkGap + 0.5) leader << end;
  return leader;
}

void ClampHorizontally(QRectF& rect, double width) {
  rect.moveLeft(std::max(0.0, std::min(rect.left(), width - rect.width())));
}

// Moves the rects up or down so that no two overlap and all stay within 0..height, keeping their
// top-to-bottom order. Neighbours that would overlap are spread around their common middle, so a
// crowd of marks stays near its slices.
void SpreadVertically(std::vector<QRectF*> rects, double height) {
  std::sort(rects.begin(), rects.end(),
            [](const QRectF* a, const QRectF* b) { return a->center().y() < b->center().y(); });
  struct Cluster {
    size_t first;
    size_t last;
    double top;
    double height;
    double wantedTopSum;  // sum over members of (wanted top - offset in the cluster)
  };
  std::vector<double> offsets(rects.size(), 0);
  std::vector<Cluster> clusters;
  const auto place = [height](Cluster& c) {
    c.top =
        std::max(0.0, std::min(c.wantedTopSum / double(c.last - c.first + 1), height - c.height));
  };
  for (size_t i = 0; i < rects.size(); ++i) {
    clusters.push_back({i, i, 0, rects[i]->height(), rects[i]->top()});
    place(clusters.back());
    while (clusters.size() > 1) {
      Cluster& upper = clusters[clusters.size() - 2];
      const Cluster lower = clusters.back();
      if (upper.top + upper.height + kMarkGap <= lower.top) break;
      const double shift = upper.height + kMarkGap;
      for (size_t k = lower.first; k <= lower.last; ++k) offsets[k] += shift;
      upper.wantedTopSum += lower.wantedTopSum - shift * double(lower.last - lower.first + 1);
      upper.height += kMarkGap + lower.height;
      upper.last = lower.last;
      clusters.pop_back();
      place(clusters.back());
    }
  }
  for (const Cluster& c : clusters) {
    for (size_t k = c.first; k <= c.last; ++k) rects[k]->moveTop(c.top + offsets[k]);
  }
}

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

// Finds a place for a bar's mark in a band of its height that starts at `edge` and grows away
// from the bar (upwards, or downwards when `down`). The mark keeps `centerX`, where its leader
// runs, between its left and right edges and prefers to be centred on it; while the band holds
// no such place, the band moves past the nearest obstacles in the way.
QRectF PlaceBarMark(const QSizeF& size, double centerX, double edge, bool down,
                    const std::vector<QRectF>& obstacles, double width) {
  const double w = size.width();
  const double h = size.height();
  double lowest = std::max(0.0, centerX - w);
  double highest = std::min(width - w, centerX);
  if (lowest > highest) lowest = highest = std::max(0.0, std::min(centerX - w / 2, width - w));
  const double preferred = std::clamp(centerX - w / 2, lowest, highest);
  for (size_t guard = 0; guard <= obstacles.size(); ++guard) {
    const double top = down ? edge : edge - h;
    std::vector<const QRectF*> inBand;
    for (const QRectF& o : obstacles) {
      if (o.top() < top + h && o.bottom() > top && o.right() > lowest && o.left() < highest + w) {
        inBand.push_back(&o);
      }
    }
    const auto fits = [&](double left) {
      return std::none_of(inBand.begin(), inBand.end(), [&](const QRectF* o) {
        return left < o->right() && left + w > o->left();
      });
    };
    std::vector<double> candidates{preferred};
    for (const QRectF* o : inBand) {
      candidates.push_back(std::clamp(o->right() + kMarkGap, lowest, highest));
      candidates.push_back(std::clamp(o->left() - kMarkGap - w, lowest, highest));
    }
    std::optional<double> best;
    for (double left : candidates) {
      if (fits(left) && (!best || std::fabs(left - preferred) < std::fabs(*best - preferred))) {
        best = left;
      }
    }
    if (best) return {QPointF(*best, top), size};
    // Past the obstacle nearest to the bar; the next band meets at least one fewer.
    double next = down ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
    for (const QRectF* o : inBand) {
      next = down ? std::min(next, o->bottom() + kMarkGap) : std::max(next, o->top() - kMarkGap);
    }
    edge = next;
  }
  return {QPointF(preferred, down ? edge : edge - h), size};
}

// A mark no wider than `room`: the label loses its end ("…") before the number does.
QString FittedMarkText(const QString& label, const QString& number, double room,
                       const QFontMetricsF& metrics) {
  const QString whole = MarkText(label, number);
  if (MarkSize(whole, metrics).width() <= room || label.isEmpty()) return whole;
  const double labelRoom = room - MarkSize(QLatin1Char(' ') + number, metrics).width();
  const QString cut = metrics.elidedText(label, Qt::ElideRight, std::max(0.0, labelRoom));
  return cut.isEmpty() ? number : MarkText(cut, number);
}

}  // namespace

QString PercentMarkText(double percent, QChar decimalSeparator) {
  return DecimalText(percent, 2, decimalSeparator, false) + QStringLiteral(" %");
}

QString ValueMarkText(double value, QChar decimalSeparator) {
  return DecimalText(value, 3, decimalSeparator, true);
}

ChartLayout LayOutPie(const std::vector<ChartPoint>& points, const QSizeF& area,
                      const QFontMetricsF& metrics, QChar decimalSeparator, double marksRight) {
  const auto drawn = [](double value) { return std::isfinite(value) && value > 0; };
  long double total = 0;  // wide enough that two huge values do not overflow
  for (const ChartPoint& p : points) {
    if (drawn(p.Value)) total += p.Value;
  }
  ChartLayout layout;
  if (total <= 0) return layout;

  // The slices, and on which side of the circle each mark goes.
  struct Pending {
    int point;
    QPointF direction;  // from the centre through the middle of the slice
    bool right;         // the mark goes right of the circle
    QString label;
    QString number;
  };
  std::vector<Pending> pending;
  double start = kPieRotation;
  for (size_t i = 0; i < points.size(); ++i) {
    const ChartPoint& p = points[i];
    if (!drawn(p.Value)) continue;
    const double share = static_cast<double>(p.Value / total);
    const double span = 360 * share;
    layout.Slices.push_back({static_cast<int>(i), start, span, p.Color});
    const double mid = Radians(start + span / 2);
    const QPointF direction(std::cos(mid), -std::sin(mid));  // y grows downwards
    pending.push_back({static_cast<int>(i), direction, direction.x() >= -1e-9, p.Label,
                       PercentMarkText(100 * share, decimalSeparator)});
    start += span;
  }

  // The circle moves sideways to give the widest mark of each side its room; when the two do not
  // fit together, the circle stays between them and their labels are shortened.
  const double width = std::min(area.width(), marksRight);
  const double outside = kPieRadius + kLeaderLength + kMarkGap;
  double leftWidth = 0;
  double rightWidth = 0;
  for (const Pending& m : pending) {
    double& side = m.right ? rightWidth : leftWidth;
    side = std::max(side, MarkSize(MarkText(m.label, m.number), metrics).width());
  }
  const double lowest = outside + leftWidth;
  const double highest = width - outside - rightWidth;
  const double centerX = lowest <= highest
                             ? std::clamp(width / 2, lowest, highest)
                             : std::clamp((lowest + highest) / 2, outside, width - outside);
  const QPointF center(centerX, area.height() / 2);
  layout.PieRect =
      QRectF(center.x() - kPieRadius, center.y() - kPieRadius, 2 * kPieRadius, 2 * kPieRadius);

  // Where a slice's leader starts (on the circle) and where its first segment ends.
  const auto base = [&](const Pending& m) { return center + kPieRadius * m.direction; };
  const auto tip = [&](const Pending& m) {
    return center + (kPieRadius + kLeaderLength) * m.direction;
  };
  std::vector<QRectF*> rightMarks;
  std::vector<QRectF*> leftMarks;
  layout.Marks.reserve(pending.size());  // the side lists point into it
  for (const Pending& m : pending) {
    const double room = m.right ? width - center.x() - outside : center.x() - outside;
    const QString text = FittedMarkText(m.label, m.number, room, metrics);
    const QSizeF size = MarkSize(text, metrics);
    const QPointF at = tip(m);
    const double left = m.right ? at.x() + kMarkGap : at.x() - kMarkGap - size.width();
    layout.Marks.push_back(
        {m.point, text, QRectF(QPointF(left, at.y() - size.height() / 2), size), {}});
    (m.right ? rightMarks : leftMarks).push_back(&layout.Marks.back().Rect);
  }

  // Each side is spread on its own: the marks of one side never reach past the centre line.
  SpreadVertically(rightMarks, area.height());
  SpreadVertically(leftMarks, area.height());
  const double clear = kPieRadius + kPieClearance;
  for (size_t k = 0; k < layout.Marks.size(); ++k) {
    QRectF& rect = layout.Marks[k].Rect;
    // A mark pushed up or down beside the circle moves outwards until it is off the slices.
    double dy = 0;
    if (rect.bottom() < center.y()) dy = center.y() - rect.bottom();
    if (rect.top() > center.y()) dy = rect.top() - center.y();
    if (dy < clear) {
      const double halfChord = std::sqrt(clear * clear - dy * dy);
      if (rect.left() >= center.x()) {
        rect.moveLeft(std::max(rect.left(), center.x() + halfChord));
      } else {
        rect.moveRight(std::min(rect.right(), center.x() - halfChord));
      }
    }
    ClampHorizontally(rect, width);
    layout.Marks[k].Leader = Leader(base(pending[k]), tip(pending[k]), rect);
  }
  return layout;
}

ChartLayout LayOutBars(const std::vector<ChartPoint>& points, const QSizeF& area,
                       const QFontMetricsF& metrics, QChar decimalSeparator, double marksRight) {
  ChartLayout layout;
  if (points.empty()) return layout;
  // Nothing is drawn under what lies over the chart's right part.
  const double width = std::min(area.width(), marksRight);
  const double height = area.height();
  const double slot = width / double(points.size());

  std::vector<double> values;
  double maxValue = 0;
  double minValue = 0;
  std::vector<QString> texts;
  std::vector<QSizeF> sizes;
  double markHeight = 0;
  for (const ChartPoint& p : points) {
    values.push_back(std::isfinite(p.Value) ? p.Value : 0);
    maxValue = std::max(maxValue, values.back());
    minValue = std::min(minValue, values.back());
    texts.push_back(MarkText(p.Label, ValueMarkText(p.Value, decimalSeparator)));
    sizes.push_back(MarkSize(texts.back(), metrics));
    markHeight = std::max(markHeight, sizes.back().height());
  }

  // Room for one row of marks above the bars (and below them when a value is negative); grown
  // while stacked marks still run off the widget, but never past two thirds of the height.
  const double oneRow = kLeaderLength + kMarkGap + markHeight;
  double topRoom = oneRow;
  double bottomRoom = minValue < 0 ? oneRow : 0;
  const double maxRoom = height * 2 / 3;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const double plotTop = topRoom;
    const double plotBottom = height - bottomRoom;
    const double range = maxValue - minValue;
    const double scale = range > 0 ? (plotBottom - plotTop) / range : 0;
    const double zeroY = range > 0 ? plotTop + maxValue * scale : plotBottom;

    layout.Bars.clear();
    layout.Marks.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const double barTop = values[i] > 0 ? zeroY - values[i] * scale : zeroY;
      const double barBottom = values[i] < 0 ? zeroY - values[i] * scale : zeroY;
      layout.Bars.push_back({static_cast<int>(i),
                             QRectF(slot * double(i) + slot * (1 - kBarWidthShare) / 2, barTop,
                                    slot * kBarWidthShare, barBottom - barTop),
                             points[i].Color, values[i] < 0});
    }

    // Left to right, each mark goes as near its leader as it can without covering a bar, another
    // mark or another bar's leader.
    std::vector<QRectF> obstacles;
    std::vector<QPointF> bases;
    std::vector<QPointF> tips;
    for (const ChartBar& bar : layout.Bars) {
      const bool down = bar.Negative;
      bases.emplace_back(bar.Rect.center().x(), down ? bar.Rect.bottom() : bar.Rect.top());
      tips.push_back(bases.back() + QPointF(0, down ? kLeaderLength : -kLeaderLength));
      obstacles.push_back(bar.Rect.adjusted(-1, -1, 1, 1));
      obstacles.push_back(QRectF(bases.back(), tips.back()).normalized().adjusted(-1, 0, 1, 0));
    }
    double overTop = 0;
    double overBottom = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      const bool down = values[i] < 0;
      const double edge = down ? tips[i].y() + kMarkGap : tips[i].y() - kMarkGap;
      const QRectF rect = PlaceBarMark(sizes[i], tips[i].x(), edge, down, obstacles, width);
      overTop = std::max(overTop, -rect.top());
      overBottom = std::max(overBottom, rect.bottom() - height);
      obstacles.push_back(rect.adjusted(-kMarkGap / 2, 0, kMarkGap / 2, 0));
      layout.Marks.push_back(
          {static_cast<int>(i), texts[i], rect, Leader(bases[i], tips[i], rect)});
    }
    if (overTop <= 0 && overBottom <= 0) break;
    if (topRoom + bottomRoom >= maxRoom) break;
    topRoom = std::min(topRoom + overTop, maxRoom - bottomRoom);
    bottomRoom = std::min(bottomRoom + overBottom, maxRoom - topRoom);
  }
  // Out of room: keep the marks on the widget even if they then overlap.
  for (ChartMark& mark : layout.Marks) {
    mark.Rect.moveTop(std::max(0.0, std::min(mark.Rect.top(), height - mark.Rect.height())));
  }
  return layout;
}

std::vector<ChartPoint> GatherSmallSlices(std::vector<ChartPoint> points) {
  double whole = 0;
  for (const ChartPoint& p : points) {
    if (p.Value > 0 && std::isfinite(p.Value)) whole += p.Value;
  }
  const auto small = [whole](const ChartPoint& p) {
    return p.Value > 0 && std::isfinite(p.Value) && p.Value < whole * kSmallSliceShare;
  };
  if (std::count_if(points.begin(), points.end(), small) < 2) return points;
  ChartPoint others{0, QStringLiteral("прочие"), QColor(0x80, 0x80, 0x80)};
  std::vector<ChartPoint> kept;
  for (ChartPoint& p : points) {
    if (small(p)) {
      others.Value += p.Value;
    } else {
      kept.push_back(std::move(p));
    }
  }
  kept.push_back(std::move(others));
  return kept;
}

}  // namespace pelm

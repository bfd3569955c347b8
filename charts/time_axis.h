#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace pelm {

// Scales of the history chart: round local times along the bottom, round amounts up the sides.

struct AxisTick {
  double Value = 0;  // milliseconds since 1970 on the time axis, an amount on the others
  QString Text;
};

// How wide a label is drawn, in pixels.
using TextWidth = std::function<double(const QString&)>;

constexpr double kTickLabelGap = 8;  // between neighbouring labels

// Ticks at round local times from `first` to `last` (milliseconds since 1970): the finest of
// 1..30 minutes ("09:30"), 1..12 hours, days and weeks from Monday ("04.03"), 1..6 months
// ("03.2026") and years ("2026") whose labels stand kTickLabelGap apart when the range is
// `pixels` wide. Within a day a tick at midnight shows the date instead of "00:00".
std::vector<AxisTick> TimeTicks(qint64 first, qint64 last, double pixels, const TextWidth& width);

struct AmountScale {
  double Min = 0;
  double Max = 1;
  int Intervals = 1;
  std::vector<AxisTick> Ticks;  // from Min to Max
};

// A scale of round steps (1, 2 or 5 times a power of ten) from a multiple of the step at or
// below `low` to one at or above `high`, in at most `maxIntervals` steps. Equal ends are
// spread around their value.
AmountScale RoundAmountScale(double low, double high, int maxIntervals, QChar decimalSeparator);

// The same with exactly `intervals` steps, so that a second axis shares the first one's grid.
AmountScale AlignedAmountScale(double low, double high, int intervals, QChar decimalSeparator);

// "04.03.2026 09:05"
QString DateTimeText(const QDateTime& when);

}  // namespace pelm

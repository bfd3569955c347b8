#include "charts/time_axis.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "valuation/exact_totals.h"

namespace pelm {

namespace {

enum class Unit { Minute, Hour, Day, Week, Month, Year };

struct TimeStep {
  Unit unit;
  int count;
};

constexpr qint64 kMinuteMs = 60'000;
constexpr qint64 kDayMs = 86'400'000;

constexpr std::array<TimeStep, 22> kTimeSteps = {{
    {Unit::Minute, 1},  {Unit::Minute, 2},  {Unit::Minute, 5}, {Unit::Minute, 10},
    {Unit::Minute, 15}, {Unit::Minute, 30}, {Unit::Hour, 1},   {Unit::Hour, 2},
    {Unit::Hour, 3},    {Unit::Hour, 6},    {Unit::Hour, 12},  {Unit::Day, 1},
    {Unit::Day, 2},     {Unit::Week, 1},    {Unit::Month, 1},  {Unit::Month, 2},
    {Unit::Month, 3},   {Unit::Month, 6},   {Unit::Year, 1},   {Unit::Year, 2},
    {Unit::Year, 5},    {Unit::Year, 10},
}};

// The shortest length a step can have, months and years at their shortest.
qint64 ShortestLength(const TimeStep& step) {
  switch (step.unit) {
    case Unit::Minute:
      return step.count * kMinuteMs;
    case Unit::Hour:
      return step.count * 60 * kMinuteMs;
    case Unit::Day:
      return step.count * kDayMs;
    case Unit::Week:
      return step.count * 7 * kDayMs;
    case Unit::Month:
      return step.count * 28 * kDayMs;
    case Unit::Year:
      return step.count * 365 * kDayMs;
  }
  return kDayMs;
}

QDateTime LocalMidnight(const QDate& date, int minuteOfDay = 0) {
  return QDateTime(date, QTime(minuteOfDay / 60, minuteOfDay % 60), Qt::LocalTime);
}

// The step's round local times from `first` to `last`, counted on the wall clock so that a
// change of daylight saving time does not shift them. A round time that the clock skips is left
// out.
std::vector<QDateTime> RoundTimes(const TimeStep& step, const QDateTime& first,
                                  const QDateTime& last) {
  std::vector<QDateTime> times;
  const auto add = [&](const QDateTime& t) {
    if (t.isValid() && t >= first && t <= last && (times.empty() || t > times.back())) {
      times.push_back(t);
    }
  };
  const QDate from = first.date();
  const QDate to = last.date();
  switch (step.unit) {
    case Unit::Minute:
    case Unit::Hour: {
      const int minutes = step.unit == Unit::Minute ? step.count : 60 * step.count;
      for (QDate d = from; d <= to; d = d.addDays(1)) {
        for (int m = 0; m < 24 * 60; m += minutes) add(LocalMidnight(d, m));
      }
      break;
    }
    case Unit::Day:
    case Unit::Week: {
      const int days = step.unit == Unit::Day ? step.count : 7 * step.count;
      // Days counted from the Julian epoch; weeks from a Monday.
      QDate d = step.unit == Unit::Day ? from.addDays(-(from.toJulianDay() % days))
                                       : from.addDays(1 - from.dayOfWeek());
      for (; d <= to; d = d.addDays(days)) add(LocalMidnight(d));
      break;
    }
    case Unit::Month: {
      QDate d(from.year(), from.month() - (from.month() - 1) % step.count, 1);
      for (; d <= to; d = d.addMonths(step.count)) add(LocalMidnight(d));
      break;
    }
    case Unit::Year: {
      int year = from.year() - ((from.year() % step.count) + step.count) % step.count;
      for (; year <= to.year(); year += step.count) add(LocalMidnight(QDate(year, 1, 1)));
      break;
    }
  }
  return times;
}

QString TimeLabel(Unit unit, const QDateTime& t) {
  switch (unit) {
    case Unit::Minute:
    case Unit::Hour:
      if (t.time() != QTime(0, 0)) return t.toString(QStringLiteral("hh:mm"));
      [[fallthrough]];
    case Unit::Day:
    case Unit::Week:
      return t.toString(QStringLiteral("dd.MM"));
    case Unit::Month:
      return t.toString(QStringLiteral("MM.yyyy"));
    case Unit::Year:
      return QString::number(t.date().year());
  }
  return {};
}

// Labels centred on their ticks keep kTickLabelGap between neighbours.
bool LabelsFit(const std::vector<AxisTick>& ticks, double pixelsPerMs, const TextWidth& width) {
  for (size_t i = 1; i < ticks.size(); ++i) {
    const double distance = (ticks[i].Value - ticks[i - 1].Value) * pixelsPerMs;
    const double needed = (width(ticks[i].Text) + width(ticks[i - 1].Text)) / 2 + kTickLabelGap;
    if (distance < needed) return false;
  }
  return true;
}

std::vector<AxisTick> StepTicks(const TimeStep& step, const QDateTime& first,
                                const QDateTime& last) {
  std::vector<AxisTick> ticks;
  for (const QDateTime& t : RoundTimes(step, first, last)) {
    ticks.push_back({double(t.toMSecsSinceEpoch()), TimeLabel(step.unit, t)});
  }
  return ticks;
}

double NiceStep(double rough) {
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= rough * (1 - 1e-12)) return factor * power;
  }
  return 10 * power;
}

double NextNiceStep(double step) {
  const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-12));
  const double factor = std::round(step / power);
  return factor < 2 ? 2 * power : factor < 5 ? 5 * power : 10 * power;
}

// Equal ends are spread around their value, so that a flat line runs through the middle; a
// flat zero sits on the bottom of a scale from 0 to 1.
void Widen(double& low, double& high) {
  if (high < low) std::swap(low, high);
  if (high - low > std::max(std::fabs(low), std::fabs(high)) * 1e-9) return;
  if (high == 0) {
    high = 1;
    return;
  }
  const double half = std::fabs(high) * 0.05;
  low -= half;
  high += half;
}

// How many steps cover low..high when both ends go to multiples of the step.
double StepsNeeded(double low, double high, double step) {
  return std::max(1.0, std::ceil(high / step - 1e-9) - std::floor(low / step + 1e-9));
}

AmountScale ScaleOf(double min, double step, int intervals, QChar decimalSeparator) {
  AmountScale scale;
  scale.Min = min;
  scale.Max = min + step * intervals;
  scale.Intervals = intervals;
  const int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
  for (int i = 0; i <= intervals; ++i) {
    const double value = min + step * i;
    scale.Ticks.push_back({value, GroupedText(value, decimals, decimalSeparator)});
  }
  return scale;
}

}  // namespace

std::vector<AxisTick> TimeTicks(qint64 first, qint64 last, double pixels, const TextWidth& width) {
  if (last <= first || pixels <= 0) return {};
  const double pixelsPerMs = pixels / double(last - first);
  const QDateTime from = QDateTime::fromMSecsSinceEpoch(first, Qt::LocalTime);
  const QDateTime to = QDateTime::fromMSecsSinceEpoch(last, Qt::LocalTime);
  for (const TimeStep& step : kTimeSteps) {
    // A label is a few characters wide: steps far finer than that are not even counted out.
    if (double(ShortestLength(step)) * pixelsPerMs < 12) continue;
    std::vector<AxisTick> ticks = StepTicks(step, from, to);
    if (LabelsFit(ticks, pixelsPerMs, width)) return ticks;
  }
  // Centuries and more: years in round counts until the labels fit.
  for (int years = 20;; years = int(NextNiceStep(years))) {
    std::vector<AxisTick> ticks = StepTicks({Unit::Year, years}, from, to);
    if (ticks.size() <= 1 || LabelsFit(ticks, pixelsPerMs, width)) return ticks;
  }
}

AmountScale RoundAmountScale(double low, double high, int maxIntervals, QChar decimalSeparator) {
  Widen(low, high);
  maxIntervals = std::max(1, maxIntervals);
  double step = NiceStep((high - low) / maxIntervals);
  while (StepsNeeded(low, high, step) > maxIntervals) step = NextNiceStep(step);
  const double min = std::floor(low / step + 1e-9) * step;
  return ScaleOf(min, step, int(StepsNeeded(low, high, step)), decimalSeparator);
}

AmountScale AlignedAmountScale(double low, double high, int intervals, QChar decimalSeparator) {
  Widen(low, high);
  intervals = std::max(1, intervals);
  double step = NiceStep((high - low) / intervals);
  while (StepsNeeded(low, high, step) > intervals) step = NextNiceStep(step);
  // The spare steps go half below, half above the data, but never take the scale below zero
  // for data that is not.
  const double lowSteps = std::floor(low / step + 1e-9);
  double below = std::floor((intervals - StepsNeeded(low, high, step)) / 2);
  if (low >= 0) below = std::min(below, lowSteps);
  return ScaleOf((lowSteps - below) * step, step, intervals, decimalSeparator);
}

QString DateTimeText(const QDateTime& when) {
  return when.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

}  // namespace pelm

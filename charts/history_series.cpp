#include "charts/history_series.h"

#include <cmath>

#include "portfolio/errors.h"

namespace pelm {

namespace {

// A sum beyond what a double holds cannot be drawn.
bool Drawable(const HistorySample& sample) {
  return std::isfinite(static_cast<double>(sample.FullTotalCurrency)) &&
         std::isfinite(static_cast<double>(sample.TotalDividents));
}

HistoryPoint PointOf(const HistorySample& sample) {
  return {sample.When.toMSecsSinceEpoch(), static_cast<double>(sample.FullTotalCurrency),
          static_cast<double>(sample.TotalDividents)};
}

}  // namespace

HistoryChartData HistoryChartDataFor(const SnapshotHistory& history, const HistorySample* now,
                                     const QString& nowFailure) {
  HistoryChartData data;
  int skipped = history.Skipped;
  QString firstSkipped = history.FirstSkipped;
  for (const HistorySample& sample : history.Samples) {
    if (Drawable(sample)) {
      data.Points.push_back(PointOf(sample));
    } else if (skipped++ == 0) {
      firstSkipped =
          sample.When.toString(QStringLiteral("'Shortcut 'yyyy-MM-dd' ['hh-mm'].ini: ")) +
          OverflowError().Message();
    }
  }
  const bool noSnapshots = history.Samples.empty() && history.Skipped == 0;
  QString nowProblem = nowFailure;
  if (now != nullptr && Drawable(*now)) {
    data.Points.push_back(PointOf(*now));
    data.LastIsNow = true;
  } else if (now != nullptr) {
    nowProblem = OverflowError().Message();
  }

  QStringList notes;
  if (noSnapshots) {
    notes << QStringLiteral("снимков пока нет: их делает кнопка «сохранить данные» справа");
  }
  if (skipped > 0) {
    notes << QStringLiteral("пропущено снимков: %1 (%2)").arg(skipped).arg(firstSkipped);
  }
  if (!data.LastIsNow) notes << QStringLiteral("сейчас: ") + nowProblem;
  data.Note = notes.join(QStringLiteral("; "));
  return data;
}

HistoryChartData ReadHistoryChart(const QString& folder, const Portfolio& portfolio,
                                  const QDateTime& now) {
  const SnapshotHistory history = ReadSnapshotHistory(folder);
  try {
    const HistorySample current = CurrentSample(portfolio, now);
    return HistoryChartDataFor(history, &current, {});
  } catch (const PelmError& error) {
    return HistoryChartDataFor(history, nullptr, error.Message());
  }
}

}  // namespace pelm

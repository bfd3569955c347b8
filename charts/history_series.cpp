/*
 * Merges the stored snapshots and the portfolio's present state into one run of points, and words
 * the note and tooltip beside it. ReadHistoryChart reads the folder, values the portfolio and
 * hands both to HistoryChartDataFor, which sorts samples into points or skipped entries. A failure
 * to value the portfolio travels as text into the note, so the snapshots still appear.
 */
#include "charts/history_series.h"

#include <cmath>

#include "portfolio/errors.h"
#include "portfolio/snapshot_name.h"

namespace pelm {

namespace {

// A sum beyond what a double holds cannot be drawn.
bool Drawable(const HistorySample& sample) {
  return std::isfinite(static_cast<double>(sample.FullTotalCurrency)) &&
         std::isfinite(static_cast<double>(sample.TotalDividents));
}

// Msecs, when set, takes precedence over When as the point's time.
HistoryPoint PointOf(const HistorySample& sample) {
  return {sample.Msecs ? *sample.Msecs : sample.When.toMSecsSinceEpoch(),
          static_cast<double>(sample.FullTotalCurrency),
          static_cast<double>(sample.TotalDividents)};
}

}  // namespace

HistoryChartData HistoryChartDataFor(const SnapshotHistory& history, const QDateTime& nowTime,
                                     const HistorySample* now, const QString& nowFailure) {
  HistoryChartData data;
  // A copy, since samples rejected below are listed after the ones the history already skipped.
  std::vector<SkippedSnapshot> skipped = history.Skipped;
  const auto skip = [&skipped](const HistorySample& sample, const QString& reason) {
    skipped.push_back({SnapshotFileName(sample.When), reason});
  };
  for (const HistorySample& sample : history.Samples) {
    if (!Drawable(sample)) {
      skip(sample, QStringLiteral("сумма слишком велика для графика"));
    } else if (sample.When > nowTime) {
      // Time runs to now at the right edge: a later date (a clock set wrong) has no place.
      skip(sample, QStringLiteral("снимок датирован позже, чем сейчас"));
    } else {
      data.Points.push_back(PointOf(sample));
    }
  }
  // Judged before filtering: a lone snapshot rejected above gives "пропущено снимков: 1", not the
  // hint that there are none.
  const bool noSnapshots = history.Samples.empty() && history.Skipped.empty();
  QString nowProblem = nowFailure;
  // Goes in last, after samples no later than nowTime, because LastIsNow describes the final
  // point.
  if (now != nullptr && Drawable(*now)) {
    data.Points.push_back(PointOf(*now));
    data.LastIsNow = true;
  } else if (now != nullptr) {
    nowProblem = OverflowError().Message();
  }

  QStringList notes;
  if (noSnapshots) {
    notes << QStringLiteral("снимков пока нет: их делает кнопка снимка справа (Ctrl+Shift+S)");
  }
  if (!skipped.empty()) {
    notes << QStringLiteral("пропущено снимков: %1 (какие и почему — в подсказке)")
                 .arg(skipped.size());
    QStringList tip{QStringLiteral("Пропущенные снимки:")};
    for (const SkippedSnapshot& file : skipped)
      tip << file.Name + QStringLiteral(": ") + file.Reason;
    data.NoteTip = tip.join(u'\n');
  }
  // nowProblem is the caller's failure text, or the overflow message when the present sums cannot
  // be drawn.
  if (!data.LastIsNow) notes << QStringLiteral("сейчас: ") + nowProblem;
  data.Note = notes.join(QStringLiteral("; "));
  return data;
}

HistoryChartData ReadHistoryChart(const QString& folder, const Portfolio& portfolio,
                                  const QDateTime& now, const std::atomic<bool>* stop) {
  const SnapshotHistory history = ReadSnapshotHistory(folder, stop);
  try {
    const HistorySample current = CurrentSample(portfolio, now);
    return HistoryChartDataFor(history, now, &current, {});
  } catch (const PelmError& error) {
    // The history already read is reused; only the "now" point is lost.
    return HistoryChartDataFor(history, now, nullptr, error.Message());
  }
}

HistoryChartData ReadingHistoryChart() {
  HistoryChartData data;
  data.Note = QStringLiteral("чтение снимков… (Esc — вернуться к таблице)");
  return data;
}

}  // namespace pelm

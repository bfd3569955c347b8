#pragma once

#include <QDateTime>
#include <QString>
#include <atomic>

#include "charts/history_chart.h"
#include "portfolio/portfolio.h"
#include "valuation/history.h"

namespace pelm {

// What the history chart shows: every snapshot up to `nowTime`, then "now" (`now`, null when
// the portfolio cannot be recalculated, `nowFailure` saying why). The note counts what was
// skipped (a snapshot dated after now among them) and its tooltip lists each file with its
// reason; with no snapshot at all the note says how to take one.
HistoryChartData HistoryChartDataFor(const SnapshotHistory& history, const QDateTime& nowTime,
                                     const HistorySample* now, const QString& nowFailure);

// Reads the snapshots of `folder` afresh and adds the portfolio as it is at `now`. `stop` as
// ReadSnapshotHistory takes it.
HistoryChartData ReadHistoryChart(const QString& folder, const Portfolio& portfolio,
                                  const QDateTime& now, const std::atomic<bool>* stop = nullptr);

// What the chart shows while the snapshots are read.
HistoryChartData ReadingHistoryChart();

}  // namespace pelm

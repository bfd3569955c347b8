#pragma once

#include <QDateTime>
#include <QString>

#include "charts/history_chart.h"
#include "portfolio/portfolio.h"
#include "valuation/history.h"

namespace pelm {

// What the history chart shows: every snapshot, then "now" unless the portfolio cannot be
// recalculated. The note says what was skipped and why, and with no snapshot at all how to take
// one.
HistoryChartData HistoryChartDataFor(const SnapshotHistory& history, const HistorySample* now,
                                     const QString& nowFailure);

// Reads the snapshots of `folder` afresh and adds the portfolio as it is at `now`.
HistoryChartData ReadHistoryChart(const QString& folder, const Portfolio& portfolio,
                                  const QDateTime& now);

}  // namespace pelm

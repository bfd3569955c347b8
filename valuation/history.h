#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "portfolio/portfolio.h"

namespace pelm {

// The two figures of the portfolio at one moment: FullTotalCurrency and TotalDividents, as the
// exact sums their captions round (the sums the totals' tooltips show).
struct HistorySample {
  QDateTime When;
  long double FullTotalCurrency = 0;
  long double TotalDividents = 0;
};

struct SnapshotHistory {
  std::vector<HistorySample> Samples;  // oldest first
  int Skipped = 0;                     // snapshots that could not be read or recalculated
  QString FirstSkipped;                // the oldest of those: "<file name>: <reason>"
};

// Reads every snapshot in `folder`, each loaded and recalculated in memory; nothing is written.
// Files whose names are not snapshot names are left out; a snapshot that cannot be read or whose
// recalculation fails is skipped and counted. A missing folder gives an empty history.
SnapshotHistory ReadSnapshotHistory(const QString& folder);

// What a snapshot taken at `now` would hold: a copy of the portfolio recalculated in memory.
// Throws PelmError when the recalculation fails; the portfolio itself is not changed.
HistorySample CurrentSample(const Portfolio& portfolio, const QDateTime& now);

}  // namespace pelm

#pragma once

#include <QDateTime>
#include <QString>
#include <atomic>
#include <optional>
#include <vector>

#include "portfolio/portfolio.h"

namespace pelm {

// The two figures of the portfolio at one moment: FullTotalCurrency and TotalDividents, as the
// exact sums their captions round (the sums the totals' tooltips show).
struct HistorySample {
  QDateTime When;
  long double FullTotalCurrency = 0;
  long double TotalDividents = 0;
  // When in milliseconds since 1970, where the reader knows it already: each conversion of a
  // local time looks the time zone up again.
  std::optional<qint64> Msecs = std::nullopt;
};

// A file named like a snapshot that gave no sample, and why, for the user.
struct SkippedSnapshot {
  QString Name;
  QString Reason;
};

struct SnapshotHistory {
  std::vector<HistorySample> Samples;    // oldest first
  std::vector<SkippedSnapshot> Skipped;  // oldest first
};

// Reads every snapshot in `folder`, each loaded and recalculated in memory; nothing is written.
// Files whose names are not snapshot names are left out. A snapshot is skipped, with its reason,
// when it cannot be read (gone, a link to nothing, not a file, too large), is not text, holds
// none of the keys a save writes, or cannot be recalculated. A missing folder gives an empty
// history. `stop` (may be null) is looked at between files: once true, reading ends early.
SnapshotHistory ReadSnapshotHistory(const QString& folder, const std::atomic<bool>* stop = nullptr);

// What a snapshot taken at `now` would hold: a copy of the portfolio recalculated in memory.
// Throws PelmError when the recalculation fails; the portfolio itself is not changed.
HistorySample CurrentSample(const Portfolio& portfolio, const QDateTime& now);

}  // namespace pelm

#include "valuation/history.h"

#include <QDir>
#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "portfolio/errors.h"
#include "portfolio/file_access.h"
#include "portfolio/portfolio_file.h"
#include "portfolio/snapshot_name.h"
#include "valuation/exact_totals.h"
#include "valuation/recalculation.h"

namespace pelm {

namespace {

// Below this many files starting threads costs more than it saves.
constexpr size_t kFilesPerThread = 32;
constexpr unsigned kMaxThreads = 8;

struct Snapshot {
  QString path;
  QString name;
  QDateTime when;
  std::optional<HistorySample> sample;
  QString failure;
};

HistorySample SampleOf(Portfolio& portfolio, const QDateTime& when) {
  Recalculate(portfolio);
  return {when, ExactFullTotalCurrency(portfolio), ExactTotalDividents(portfolio)};
}

void Read(Snapshot& snapshot) {
  Portfolio portfolio;
  try {
    LoadPortfolio(portfolio, snapshot.path);
    snapshot.sample = SampleOf(portfolio, snapshot.when);
  } catch (const PelmError& error) {
    snapshot.failure = error.Message();
  }
  // The loader's message is about saving over the file, which never happens to a snapshot: say
  // only why it could not be read (asked again, which is rare and cheap).
  if (!portfolio.UnreadFile.isEmpty()) {
    const QString reason = ReadFileBounded(snapshot.path).reason;
    snapshot.failure = reason.isEmpty() ? QStringLiteral("it could not be read") : reason;
  }
}

void ReadAll(std::vector<Snapshot>& snapshots) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::min<size_t>(
      {cores, kMaxThreads, (snapshots.size() + kFilesPerThread - 1) / kFilesPerThread});
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < snapshots.size(); i = next++) Read(snapshots[i]);
  };
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace

SnapshotHistory ReadSnapshotHistory(const QString& folder) {
  std::vector<Snapshot> snapshots;
  const QDir dir(folder);
  for (const QString& name :
       dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted)) {
    QDateTime when = SnapshotTime(name);
    if (when.isValid()) snapshots.push_back({dir.filePath(name), name, std::move(when), {}, {}});
  }
  std::sort(snapshots.begin(), snapshots.end(),
            [](const Snapshot& a, const Snapshot& b) { return a.when < b.when; });
  ReadAll(snapshots);

  SnapshotHistory history;
  history.Samples.reserve(snapshots.size());
  for (Snapshot& snapshot : snapshots) {
    if (snapshot.sample) {
      history.Samples.push_back(std::move(*snapshot.sample));
    } else if (history.Skipped++ == 0) {
      history.FirstSkipped = snapshot.name + QStringLiteral(": ") + snapshot.failure;
    }
  }
  return history;
}

HistorySample CurrentSample(const Portfolio& portfolio, const QDateTime& now) {
  // A copy's tables have no listener: the window's grids hear nothing of it.
  Portfolio copy = portfolio;
  return SampleOf(copy, now);
}

}  // namespace pelm

/*
 * Builds a time series of two portfolio totals from the snapshot files in a folder.
 * ReadSnapshotHistory keeps the entries whose names SnapshotTime can date, sorts them by time and
 * lets ReadAll fill in a sample or a failure for each, on several threads when there are many. The
 * results then go in order into Samples or Skipped. CurrentSample gives the same totals for a
 * portfolio already in memory.
 */
#include "valuation/history.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "portfolio/errors.h"
#include "portfolio/file_access.h"
#include "portfolio/ini_file.h"
#include "portfolio/portfolio_file.h"
#include "portfolio/snapshot_name.h"
#include "valuation/exact_totals.h"
#include "valuation/recalculation.h"

namespace pelm {

namespace {

// Below this many files starting threads costs more than it saves.
constexpr size_t kFilesPerThread = 32;
constexpr unsigned kMaxThreads = 8;

// Read sets either sample or failure. A file not reached before a stop has neither and appears in
// neither list.
struct Snapshot {
  QString path;
  QString name;
  QDateTime when;
  std::optional<HistorySample> sample;
  QString failure;
};

HistorySample SampleOf(Portfolio& portfolio, const QDateTime& when) {
  // Must run first, because the exact totals are taken from the texts as it leaves them. It
  // changes the portfolio it is given.
  Recalculate(portfolio);
  return {when, ExactFullTotalCurrency(portfolio), ExactTotalDividents(portfolio)};
}

// Why an existing file was not read, in the words of the history's note.
QString ReadProblem(const FileContents& contents) {
  switch (contents.problem) {
    case FileContents::NotRegular:
      return QStringLiteral("это не обычный файл");
    case FileContents::TooLarge:
      return QStringLiteral("файл больше %1 МБ").arg(kMaxFileSize / (1024 * 1024));
    case FileContents::Utf16:
      return QStringLiteral("текст в UTF-16, а не в кодировке 1251");
    case FileContents::None:
    case FileContents::System:
      break;
  }
  // No fixed wording for these: the reason recorded with the contents is passed on as it is.
  return contents.reason;
}

void Read(Snapshot& snapshot) {
  FileContents contents = ReadFileBounded(snapshot.path);
  if (contents.status == FileContents::Missing) {
    snapshot.failure = QFileInfo(snapshot.path).isSymLink()
                           ? QStringLiteral("ссылка ведёт к файлу, которого нет")
                           : QStringLiteral("файл исчез, пока снимки читались");
    return;
  }
  if (contents.status == FileContents::Unreadable) {
    snapshot.failure = ReadProblem(contents);
    return;
  }
  // Code page 1251 text has no NUL: anything with one is some other kind of file.
  if (contents.data.contains('\0')) {
    snapshot.failure = QStringLiteral("это не текст");
    return;
  }
  // The contents are handed over here, so every check on them has to come before this line.
  const IniFile ini(snapshot.path, std::move(contents));
  if (!HoldsPortfolio(ini)) {
    snapshot.failure = QStringLiteral("в файле нет данных портфеля");
    return;
  }
  Portfolio portfolio;
  // Read also runs on helper threads, where an escaping exception would end the program. Caught
  // here, a PelmError costs only this file's sample.
  try {
    ReadPortfolio(portfolio, ini);
    snapshot.sample = SampleOf(portfolio, snapshot.when);
  } catch (const PelmError& error) {
    snapshot.failure = QStringLiteral("не пересчитывается: ") + error.Message();
  }
}

void ReadAll(std::vector<Snapshot>& snapshots, const std::atomic<bool>* stop) {
  if (snapshots.empty()) return;  // counting the cores reads a file of the system
  // hardware_concurrency may return 0 when the count is unknown.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // The last term rounds up: 100 files give (100 + 31) / 32 = 4 threads, if there are that many
  // cores.
  const size_t threads = std::min<size_t>(
      {cores, kMaxThreads, (snapshots.size() + kFilesPerThread - 1) / kFilesPerThread});
  std::atomic<size_t> next{0};
  const auto work = [&] {
    // The atomic counter hands out each index once, so no two threads touch the same snapshot and
    // the vector needs no lock.
    for (size_t i = next++; i < snapshots.size(); i = next++) {
      // Looked at between files, so a file already begun is finished. Relaxed order is enough
      // because the flag guards no other data.
      if (stop != nullptr && stop->load(std::memory_order_relaxed)) return;
      Read(snapshots[i]);
    }
  };
  std::vector<std::thread> helpers;
  // Counts from 1 because the calling thread does a share of the work itself.
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  // The helpers use next and snapshots by reference, so they must end before this function
  // returns.
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace

SnapshotHistory ReadSnapshotHistory(const QString& folder, const std::atomic<bool>* stop) {
  std::vector<Snapshot> snapshots;
  const QDir dir(folder);
  // QDir::System also lists links whose target is gone, so these reach Skipped with a reason.
  for (const QString& name :
       dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted)) {
    QDateTime when = SnapshotTime(name);
    if (when.isValid()) snapshots.push_back({dir.filePath(name), name, std::move(when), {}, {}});
  }
  // Sorted before reading, so the order of Samples does not depend on which thread finishes first.
  std::sort(snapshots.begin(), snapshots.end(),
            [](const Snapshot& a, const Snapshot& b) { return a.when < b.when; });
  ReadAll(snapshots, stop);

  SnapshotHistory history;
  history.Samples.reserve(snapshots.size());
  for (Snapshot& snapshot : snapshots) {
    if (snapshot.sample) {
      HistorySample& sample = history.Samples.emplace_back(std::move(*snapshot.sample));
      sample.Msecs = sample.When.toMSecsSinceEpoch();
    } else if (!snapshot.failure.isEmpty()) {
      history.Skipped.push_back({snapshot.name, snapshot.failure});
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

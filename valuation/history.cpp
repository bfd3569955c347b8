#include "valuation/history.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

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
  return contents.reason;
}

// Snapshots are never changed once written: what a file gave is kept by its path, size and times,
// so that showing the history again only looks at the files. A file changed within the last
// seconds is not kept: a change in the same tick of the file system's clock would not show in
// its time.
struct Stamp {
  qint64 size = -1;
  qint64 inode = 0;
  qint64 modifiedNs = 0;
  qint64 changedNs = 0;
  bool operator==(const Stamp&) const = default;
};

constexpr qint64 kSettledNs = 2'000'000'000;

std::optional<Stamp> StampOf(const QString& path) {
#ifdef Q_OS_UNIX
  struct stat info;
  if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
  return Stamp{qint64(info.st_size), qint64(info.st_ino), ns(info.st_mtim), ns(info.st_ctim)};
#else
  Q_UNUSED(path);
  return std::nullopt;
#endif
}

struct Remembered {
  Stamp stamp;
  std::optional<HistorySample> sample;
  QString failure;
};

class ReadSnapshots {
 public:
  static ReadSnapshots& Instance() {
    static ReadSnapshots snapshots;
    return snapshots;
  }

  bool Recall(const Stamp& stamp, Snapshot& snapshot) {
    const std::lock_guard lock(mutex_);
    const auto found = files_.constFind(snapshot.path);
    if (found == files_.cend() || !(found->stamp == stamp)) return false;
    snapshot.sample = found->sample;
    if (snapshot.sample) snapshot.sample->When = snapshot.when;
    snapshot.failure = found->failure;
    return true;
  }

  void Remember(const Stamp& stamp, const Snapshot& snapshot) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    if (now - std::max(stamp.modifiedNs, stamp.changedNs) < kSettledNs) return;
    const std::lock_guard lock(mutex_);
    files_.insert(snapshot.path, {stamp, snapshot.sample, snapshot.failure});
  }

  void Forget() {
    const std::lock_guard lock(mutex_);
    files_.clear();
  }

 private:
  std::mutex mutex_;
  QHash<QString, Remembered> files_;
};

void ReadFromFile(Snapshot& snapshot);

void Read(Snapshot& snapshot) {
  const std::optional<Stamp> stamp = StampOf(snapshot.path);
  if (stamp && ReadSnapshots::Instance().Recall(*stamp, snapshot)) return;
  ReadFromFile(snapshot);
  // Taken before reading: a file changed meanwhile is read again next time.
  if (stamp) ReadSnapshots::Instance().Remember(*stamp, snapshot);
}

void ReadFromFile(Snapshot& snapshot) {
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
  const IniFile ini(snapshot.path, std::move(contents));
  if (!HoldsPortfolio(ini)) {
    snapshot.failure = QStringLiteral("в файле нет данных портфеля");
    return;
  }
  Portfolio portfolio;
  try {
    ReadPortfolio(portfolio, ini);
    snapshot.sample = SampleOf(portfolio, snapshot.when);
  } catch (const PelmError& error) {
    snapshot.failure = QStringLiteral("не пересчитывается: ") + error.Message();
  }
}

void ReadAll(std::vector<Snapshot>& snapshots, const std::atomic<bool>* stop) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::min<size_t>(
      {cores, kMaxThreads, (snapshots.size() + kFilesPerThread - 1) / kFilesPerThread});
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < snapshots.size(); i = next++) {
      if (stop != nullptr && stop->load(std::memory_order_relaxed)) return;
      Read(snapshots[i]);
    }
  };
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace

SnapshotHistory ReadSnapshotHistory(const QString& folder, const std::atomic<bool>* stop) {
  std::vector<Snapshot> snapshots;
  const QDir dir(folder);
  for (const QString& name :
       dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted)) {
    QDateTime when = SnapshotTime(name);
    if (when.isValid()) snapshots.push_back({dir.filePath(name), name, std::move(when), {}, {}});
  }
  std::sort(snapshots.begin(), snapshots.end(),
            [](const Snapshot& a, const Snapshot& b) { return a.when < b.when; });
  ReadAll(snapshots, stop);

  SnapshotHistory history;
  history.Samples.reserve(snapshots.size());
  for (Snapshot& snapshot : snapshots) {
    if (snapshot.sample) {
      history.Samples.push_back(std::move(*snapshot.sample));
    } else if (!snapshot.failure.isEmpty()) {
      history.Skipped.push_back({snapshot.name, snapshot.failure});
    }
  }
  return history;
}

void ForgetReadSnapshots() {
  ReadSnapshots::Instance().Forget();
}

HistorySample CurrentSample(const Portfolio& portfolio, const QDateTime& now) {
  // A copy's tables have no listener: the window's grids hear nothing of it.
  Portfolio copy = portfolio;
  return SampleOf(copy, now);
}

}  // namespace pelm

#include "valuation/history.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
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

// Snapshots are never changed once written: what a file gave is kept by its path, size and times,
// so that showing the history again only looks at the files. A file changed within the last
// seconds is not kept: a change in the same tick of the file system's clock would not show in
// its time.
struct Stamp {
  qint64 size = -1;
  qint64 device = 0;
  qint64 inode = 0;
  qint64 modifiedNs = 0;
  qint64 changedNs = 0;
  bool operator==(const Stamp&) const = default;
};

constexpr qint64 kSettledNs = 2'000'000'000;

#ifdef Q_OS_UNIX
// The stamp of `name` in the folder open as `folder` (or of a path), through a link.
std::optional<Stamp> StampAt(int folder, const char* name) {
  struct stat info;
  if (::fstatat(folder, name, &info, 0) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
  return Stamp{qint64(info.st_size), qint64(info.st_dev), qint64(info.st_ino), ns(info.st_mtim),
               ns(info.st_ctim)};
}
#endif

// What local times depend on: the C library takes TZ and, without it, /etc/localtime, and looks
// at both again at every conversion. Null where that is not known.
struct Zone {
  QByteArray tz;
  std::optional<Stamp> file;
  bool operator==(const Zone&) const = default;
};

std::optional<Zone> LocalZone() {
#ifdef Q_OS_UNIX
  return Zone{qgetenv("TZ"), StampAt(AT_FDCWD, "/etc/localtime")};
#else
  return std::nullopt;
#endif
}

// The moment a snapshot's name stands for.
struct NameTime {
  QDateTime when;  // invalid for a name that is not a snapshot's
  qint64 msecs = 0;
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

qint64 RealClock() {
  return QDateTime::currentMSecsSinceEpoch() * 1'000'000;
}

// What a file gave, and the stamp it had before it was read.
struct Remembered {
  Stamp stamp;
  std::optional<HistorySample> sample;
  QString failure;
};

// What is known of one snapshot name of the folder.
struct Known {
  QString name;
  NameTime time;
  std::optional<Remembered> file;
};

struct Snapshot {
  QString name;
  NameTime time;
  std::optional<Stamp> stamp;
  std::optional<HistorySample> sample;
  QString failure;
  bool unread = true;
  bool kept = false;  // what it gave is kept for the next showing
  std::string key;    // the name as the folder holds it
};

// One name of the folder as listed, with the stamp of its file.
struct Listed {
  std::string name;
  std::optional<Stamp> stamp;
  bool operator==(const Listed&) const = default;
};

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

// The names of the folder read last, each with its time and what its file gave while it stays
// as it was. The times hold while the time zone does; another folder starts afresh.
class ReadSnapshots {
 public:
  static ReadSnapshots& Instance() {
    static ReadSnapshots snapshots;
    return snapshots;
  }

  // Every file of `folder` named like a snapshot, each with what an earlier reading gave where
  // its file is as it was then; `listed` gets every name in the order listed.
  std::vector<Snapshot> List(const QString& folder, const std::optional<Zone>& zone,
                             std::vector<Listed>& listed) {
    std::vector<Snapshot> snapshots;
    const std::lock_guard lock(mutex_);
    whole_.reset();
    // Where the time zone cannot be told, nothing is kept.
    if (folder != folder_ || zone != zone_ || !zone) {
      names_.clear();
      folder_ = folder;
      zone_ = zone;
    }
    const auto add = [&](std::string_view key, const auto& nameOf, const auto& stampOf) {
      listed.push_back({std::string(key), stampOf()});
      auto found = names_.find(key);
      if (found == names_.end()) {
        const QString name = nameOf();
        NameTime time{SnapshotTime(name), 0};
        if (!time.when.isValid()) return;
        time.msecs = time.when.toMSecsSinceEpoch();
        found = names_.emplace(std::string(key), Known{name, std::move(time), {}}).first;
      }
      const Known& known = found->second;
      Snapshot& snapshot = snapshots.emplace_back();
      snapshot.name = known.name;
      snapshot.time = known.time;
      snapshot.stamp = listed.back().stamp;
      if (snapshot.stamp && known.file && known.file->stamp == *snapshot.stamp) {
        snapshot.sample = known.file->sample;
        snapshot.failure = known.file->failure;
        snapshot.unread = false;
        snapshot.kept = true;
      } else {
        snapshot.key = key;
      }
    };
#ifdef Q_OS_UNIX
    // One pass over the folder, each file looked at relative to it rather than by its whole path.
    DIR* const entries = ::opendir(QFile::encodeName(folder).constData());
    if (entries == nullptr) return snapshots;
    while (const dirent* entry = ::readdir(entries)) {
      add(
          entry->d_name, [entry] { return QFile::decodeName(entry->d_name); },
          [entries, entry] { return StampAt(::dirfd(entries), entry->d_name); });
    }
    ::closedir(entries);
#else
    for (const QString& name : QDir(folder).entryList(
             QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted)) {
      add(
          name.toStdString(), [&name] { return name; }, [] { return std::optional<Stamp>(); });
    }
#endif
    return snapshots;
  }

  // Keeps what `snapshot`'s file gave, unless it was changed too lately to tell a later change.
  void Remember(const QString& folder, const std::optional<Zone>& zone, Snapshot& snapshot) {
    const Stamp& stamp = *snapshot.stamp;
    if (historyClock() - std::max(stamp.modifiedNs, stamp.changedNs) < kSettledNs) return;
    const std::lock_guard lock(mutex_);
    if (folder != folder_ || zone != zone_) return;
    const auto found = names_.find(std::string_view(snapshot.key));
    if (found == names_.end()) return;
    found->second.file = Remembered{stamp, snapshot.sample, snapshot.failure};
    snapshot.kept = true;
  }

  // Keeps a whole history made only of what is kept, with the listing it came from.
  void KeepWhole(const QString& folder, const std::optional<Zone>& zone, std::vector<Listed> listed,
                 const SnapshotHistory& history) {
    const std::lock_guard lock(mutex_);
    if (folder != folder_ || zone != zone_ || !zone) return;
    whole_ = Whole{std::move(listed), history};
  }

  // The last whole history, when `folder` lists the same names in the same order and each
  // snapshot's file is as it was: only the listing and a look at each file.
  std::optional<SnapshotHistory> Unchanged(const QString& folder, const std::optional<Zone>& zone) {
    const std::lock_guard lock(mutex_);
    if (!whole_ || folder != folder_ || !zone || zone != zone_) return std::nullopt;
#ifdef Q_OS_UNIX
    DIR* const entries = ::opendir(QFile::encodeName(folder).constData());
    if (entries == nullptr) return std::nullopt;
    std::vector<Listed> listed;
    listed.reserve(whole_->listed.size());
    for (;;) {
      errno = 0;  // tells the end from a failure
      const dirent* entry = ::readdir(entries);
      if (entry == nullptr) break;
      listed.push_back({entry->d_name, StampAt(::dirfd(entries), entry->d_name)});
    }
    const bool same = errno == 0 && listed == whole_->listed;
    ::closedir(entries);
    if (same) return whole_->history;
#endif
    return std::nullopt;
  }

  void Forget() {
    const std::lock_guard lock(mutex_);
    names_.clear();
    folder_.clear();
    whole_.reset();
  }

 private:
  std::mutex mutex_;
  QString folder_;
  std::optional<Zone> zone_;
  std::unordered_map<std::string, Known, NameHash, std::equal_to<>> names_;
  struct Whole {
    std::vector<Listed> listed;
    SnapshotHistory history;
  };
  std::optional<Whole> whole_;
};

void ReadFromFile(Snapshot& snapshot, const QString& path) {
  FileContents contents = ReadFileBounded(path);
  if (contents.status == FileContents::Missing) {
    snapshot.failure = QFileInfo(path).isSymLink()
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
  const IniFile ini(path, std::move(contents));
  if (!HoldsPortfolio(ini)) {
    snapshot.failure = QStringLiteral("в файле нет данных портфеля");
    return;
  }
  Portfolio portfolio;
  try {
    ReadPortfolio(portfolio, ini);
    snapshot.sample = SampleOf(portfolio, snapshot.time.when);
  } catch (const PelmError& error) {
    snapshot.failure = QStringLiteral("не пересчитывается: ") + error.Message();
  }
}

// Reads the files of `unread`; the stamp of each was taken before: a file changed meanwhile is
// read again next time.
void ReadAll(const QString& folder, const std::optional<Zone>& zone,
             const std::vector<Snapshot*>& unread, const std::atomic<bool>* stop) {
  if (unread.empty()) return;  // counting the cores reads a file of the system
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::min<size_t>(
      {cores, kMaxThreads, (unread.size() + kFilesPerThread - 1) / kFilesPerThread});
  const QDir dir(folder);
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < unread.size(); i = next++) {
      if (stop != nullptr && stop->load(std::memory_order_relaxed)) return;
      Snapshot& snapshot = *unread[i];
      ReadFromFile(snapshot, dir.filePath(snapshot.name));
      if (snapshot.stamp) ReadSnapshots::Instance().Remember(folder, zone, snapshot);
    }
  };
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace

qint64 (*historyClock)() = RealClock;

SnapshotHistory ReadSnapshotHistory(const QString& folder, const std::atomic<bool>* stop) {
  const std::optional<Zone> zone = LocalZone();
  ReadSnapshots& known = ReadSnapshots::Instance();
  if (std::optional<SnapshotHistory> same = known.Unchanged(folder, zone)) return std::move(*same);
  std::vector<Listed> listed;
  std::vector<Snapshot> snapshots = known.List(folder, zone, listed);
  std::sort(snapshots.begin(), snapshots.end(),
            [](const Snapshot& a, const Snapshot& b) { return a.time.when < b.time.when; });
  if (stop != nullptr && stop->load()) return {};
  std::vector<Snapshot*> unread;
  for (Snapshot& snapshot : snapshots) {
    if (snapshot.unread) unread.push_back(&snapshot);
  }
  ReadAll(folder, zone, unread, stop);

  SnapshotHistory history;
  history.Samples.reserve(snapshots.size());
  bool allKept = stop == nullptr || !stop->load();
  for (Snapshot& snapshot : snapshots) {
    allKept = allKept && snapshot.kept;
    if (snapshot.sample) {
      HistorySample& sample = history.Samples.emplace_back(std::move(*snapshot.sample));
      sample.When = std::move(snapshot.time.when);
      sample.Msecs = snapshot.time.msecs;
    } else if (!snapshot.failure.isEmpty()) {
      history.Skipped.push_back({snapshot.name, snapshot.failure});
    }
  }
  if (allKept) known.KeepWhole(folder, zone, std::move(listed), history);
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

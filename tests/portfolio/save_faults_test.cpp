// Every file-system call of a save, failed in turn, and the failed reads at load: the file on
// disk must always be the old one or the new one, never a mix, never lost, with nothing left
// beside it, and the save must say which.

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstring>

#include "portfolio/errors.h"
#include "portfolio/file_calls.h"
#include "portfolio/file_test_support.h"
#include "portfolio/portfolio_file.h"

namespace pelm {
namespace {

using namespace filetest;

enum Call { kOpen, kRead, kWrite, kFstat, kStat, kFchmod, kFdatasync, kFsync, kClose, kRename };
constexpr std::array<const char*, 10> kCallNames = {
    "open", "read", "write", "fstat", "stat", "fchmod", "fdatasync", "fsync", "close", "rename"};

// Counts every call; fails the nth call of one kind with one error.
struct Injector {
  std::array<int, kCallNames.size()> counts{};
  int failCall = -1;
  int failNth = 0;
  int error = 0;
  bool fired = false;
  std::vector<QByteArray> foldersOpened;  // what was opened as a folder, to sync it

  bool Fail(Call call) {
    if (++counts[call] != failNth || call != failCall) return false;
    fired = true;
    errno = error;
    return true;
  }
};

Injector* injector = nullptr;
const FileCalls kReal = RealFileCalls();

// Installs the counting calls for as long as it lives.
class Injected {
 public:
  explicit Injected(Injector& i) {
    injector = &i;
    fileCalls.open = [](const char* path, int flags, mode_t mode) {
      if (injector->Fail(kOpen)) return -1;
      if (flags & O_DIRECTORY) injector->foldersOpened.emplace_back(path);
      return kReal.open(path, flags, mode);
    };
    fileCalls.read = [](int fd, void* buffer, size_t size) -> ssize_t {
      return injector->Fail(kRead) ? -1 : kReal.read(fd, buffer, size);
    };
    fileCalls.write = [](int fd, const void* buffer, size_t size) -> ssize_t {
      return injector->Fail(kWrite) ? -1 : kReal.write(fd, buffer, size);
    };
    fileCalls.fstat = [](int fd, struct stat* info) {
      return injector->Fail(kFstat) ? -1 : kReal.fstat(fd, info);
    };
    fileCalls.stat = [](const char* path, struct stat* info) {
      return injector->Fail(kStat) ? -1 : kReal.stat(path, info);
    };
    fileCalls.fchmod = [](int fd, mode_t mode) {
      return injector->Fail(kFchmod) ? -1 : kReal.fchmod(fd, mode);
    };
    fileCalls.fdatasync = [](int fd) {
      return injector->Fail(kFdatasync) ? -1 : kReal.fdatasync(fd);
    };
    fileCalls.fsync = [](int fd) { return injector->Fail(kFsync) ? -1 : kReal.fsync(fd); };
    fileCalls.close = [](int fd) {
      // A failed close still closes the descriptor, as on Linux.
      if (injector->Fail(kClose)) {
        kReal.close(fd);
        return -1;
      }
      return kReal.close(fd);
    };
    fileCalls.rename = [](const char* from, const char* to) {
      return injector->Fail(kRename) ? -1 : kReal.rename(from, to);
    };
  }
  ~Injected() {
    fileCalls = kReal;
    injector = nullptr;
  }
};

const QByteArray kOld =
    "; kept\r\n[Instruments]\r\n0name=Gazprom\r\n0number=100\r\n[Currency]\r\n"
    "KeeperRemain=5321,77\r\n";

Portfolio Changed() {
  Portfolio portfolio;
  portfolio.PelmGrid.SetCell(Pelm::Name, 0, "Lukoil");
  portfolio.KeeperRemain = "12,00";
  return portfolio;
}

void SaveChanged(const QString& path) {
  Portfolio changed = Changed();
  SavePortfolio(changed, path);
}

enum class Outcome { Saved, OldKept, NewNotDurable };

// The one message the nth call of a kind gives when it fails with `error`. `clean` counted the
// calls of a save without faults: the first open (and, over an existing file, the first close)
// and every fstat and read belong to reading the old file; the last open and close and the fsync
// to syncing the folder after the rename; everything else to writing the new file.
QString ExpectedMessage(int call, int nth, bool existing, const Injector& clean,
                        const QString& path, int error) {
  const QString reason = QString::fromLocal8Bit(std::strerror(error));
  const QString notDurable =
      "The new contents are in " + path + " but may not survive a power loss: ";
  if (call == kOpen && nth == clean.counts[kOpen]) {
    return notDurable + "its folder could not be opened to sync it (" + reason + ")";
  }
  if (call == kFsync || (call == kClose && nth == clean.counts[kClose])) {
    return notDurable + "its folder could not be synced (" + reason + ")";
  }
  const bool reading = (call == kOpen && nth == 1) || call == kFstat || call == kRead ||
                       (call == kClose && nth == 1 && existing);
  if (reading)
    return "Changes were not written to " + path + ": the file could not be read: " + reason;
  return WriteErrorText(path, error);
}

TEST(SaveFaults, EveryFailedCallKeepsTheContract) {
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "over an existing file" : "a new file");
    // What a save without faults writes, and how many calls of each kind it makes.
    QTemporaryDir cleanDir;
    const QString cleanPath = cleanDir.filePath("pelm.ini");
    if (existing) WriteBytes(cleanPath, kOld);
    Injector clean;
    {
      Injected calls(clean);
      SaveChanged(cleanPath);
    }
    const QByteArray saved = ReadBytes(cleanPath);
    ASSERT_NE(saved, kOld);
    ASSERT_GT(clean.counts[kFdatasync], 0);
    ASSERT_GT(clean.counts[kFsync], 0);
    ASSERT_GT(clean.counts[kRename], 0);

    int runs = 0;
    for (int call = 0; call < int(kCallNames.size()); ++call) {
      for (int nth = 1; nth <= clean.counts[call]; ++nth) {
        for (const int error : {EIO, ENOSPC, ENAMETOOLONG}) {
          SCOPED_TRACE(QStringLiteral("%1 #%2 fails with %3")
                           .arg(kCallNames[call])
                           .arg(nth)
                           .arg(strerrorname_np(error))
                           .toStdString());
          QTemporaryDir dir;
          const QString path = dir.filePath("pelm.ini");
          if (existing) WriteBytes(path, kOld);
          Injector faulty;
          faulty.failCall = call;
          faulty.failNth = nth;
          faulty.error = error;
          Outcome outcome = Outcome::Saved;
          QString message;
          {
            Injected calls(faulty);
            try {
              SaveChanged(path);
            } catch (const NotDurableError& e) {
              outcome = Outcome::NewNotDurable;
              message = e.Message();
            } catch (const PelmError& e) {
              outcome = Outcome::OldKept;
              message = e.Message();
            }
          }
          ++runs;
          ASSERT_TRUE(faulty.fired);
          EXPECT_NE(outcome, Outcome::Saved) << "a failed call was reported as success";
          EXPECT_EQ(Entries(dir.path()), existing || outcome != Outcome::OldKept
                                             ? QStringList{"pelm.ini"}
                                             : QStringList{});
          if (outcome == Outcome::OldKept) {
            if (existing) {
              EXPECT_EQ(ReadBytes(path), kOld);
            }
          } else {
            EXPECT_EQ(ReadBytes(path), saved);
          }
          EXPECT_EQ(message, ExpectedMessage(call, nth, existing, clean, path, error));
          // Only the calls after the rename may leave the new contents behind an error.
          const bool afterRename = call == kFsync ||
                                   (call == kOpen && nth == clean.counts[kOpen]) ||
                                   (call == kClose && nth == clean.counts[kClose]);
          EXPECT_EQ(outcome == Outcome::NewNotDurable, afterRename);
        }
      }
    }
    EXPECT_GE(runs, 20);
  }
}

TEST(SaveFaults, TheFolderSyncedIsTheRealOneBehindChainedLinks) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("real/data"));
  ASSERT_TRUE(QDir(dir.path()).mkdir("middle"));
  ASSERT_TRUE(QDir(dir.path()).mkdir("linked"));
  const QString real = dir.filePath("real/data/pelm.ini");
  WriteBytes(real, kOld);
  ASSERT_EQ(chmod(QFile::encodeName(real).constData(), 0640), 0);
  // pelm.ini -> middle/pelm.ini -> ../realdir/pelm.ini, where realdir is a link to real/data.
  ASSERT_TRUE(QFile::link(dir.filePath("real/data"), dir.filePath("realdir")));
  ASSERT_EQ(symlink("../realdir/pelm.ini", QFile::encodeName(dir.filePath("middle/pelm.ini"))), 0);
  ASSERT_EQ(symlink("middle/pelm.ini", QFile::encodeName(dir.filePath("pelm.ini"))), 0);

  Injector recording;
  {
    Injected calls(recording);
    SaveChanged(dir.filePath("pelm.ini"));
  }
  // The folder may be named through the links that lead to it; it must be the one the file is in.
  ASSERT_EQ(recording.foldersOpened.size(), 1u);
  const auto folderId = [](const QByteArray& name) {
    struct stat info {};
    EXPECT_EQ(stat(name.constData(), &info), 0) << name.constData();
    return std::pair(info.st_dev, info.st_ino);
  };
  EXPECT_EQ(folderId(recording.foldersOpened[0]),
            folderId(QFile::encodeName(dir.filePath("real/data"))));
  EXPECT_TRUE(ReadBytes(real).contains("0name=Lukoil\r\n"));
  EXPECT_TRUE(QFileInfo(dir.filePath("pelm.ini")).isSymLink());
  EXPECT_TRUE(QFileInfo(dir.filePath("middle/pelm.ini")).isSymLink());
  struct stat info;
  ASSERT_EQ(stat(QFile::encodeName(real).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(dir.filePath("real/data")), QStringList{"pelm.ini"});
}

TEST(LoadFaults, AFailedFirstOpenOrReadNeverLetsASaveReplaceTheFile) {
  const struct {
    Call call;
    const char* reason;
  } cases[] = {
      {kOpen, "Input/output error"}, {kRead, "Input/output error"}, {kFstat, "Input/output error"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(kCallNames[c.call]);
    QTemporaryDir dir;
    const QString path = dir.filePath("pelm.ini");
    WriteBytes(path, kOld);
    Portfolio portfolio;
    {
      Injector faulty;
      faulty.failCall = c.call;
      faulty.failNth = 1;
      faulty.error = EIO;
      Injected calls(faulty);
      ExpectError(
          [&] { LoadPortfolio(portfolio, path); },
          "Unable to read " + path + ": " + c.reason + ". Changes will not be saved to this file");
    }
    EXPECT_EQ(portfolio.PelmGrid.Cell(Pelm::Name, 0), QStringLiteral("—"));
    EXPECT_EQ(portfolio.UnreadFile, path);
    // The file reads again now, but this portfolio never saw it, under any of its names.
    ASSERT_TRUE(QFile::link(path, dir.filePath("alias.ini")));
    for (const QString& name : {path, dir.filePath("alias.ini"), dir.filePath("./pelm.ini")}) {
      ExpectError([&] { SavePortfolio(portfolio, name); },
                  "Changes were not written to " + name + ": the file could not be read at start");
    }
    EXPECT_EQ(ReadBytes(path), kOld);
    // Another file is still written: a snapshot can keep the changes.
    SavePortfolio(portfolio, dir.filePath("snapshot.ini"));
    EXPECT_EQ(Entries(dir.path()), (QStringList{"alias.ini", "pelm.ini", "snapshot.ini"}));
  }
}

}  // namespace
}  // namespace pelm

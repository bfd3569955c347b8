// The lock that keeps a second window off an open portfolio file.
#include "app/instance_lock.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "portfolio/file_test_support.h"

namespace pelm {
namespace {

using Outcome = InstanceLock::Outcome;

// Puts `path`'s time (a link's own, not its target's) `seconds` into the past.
void Age(const QString& path, int seconds) {
  const timespec then{QDateTime::currentSecsSinceEpoch() - seconds, 0};
  const timespec times[] = {then, then};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW),
            0);
}

// Whether the lock file at `path` is this process's.
bool OwnLock(const QString& path) {
  QLockFile reader(path);
  qint64 pid = 0;
  QString machine, application;
  return QFileInfo(path).isFile() && reader.getLockInfo(&pid, &machine, &application) &&
         pid == QCoreApplication::applicationPid();
}

// A second taker is refused while the lock is held, with a message that names the lock file,
// and gets it once the holder let go, which leaves no file behind.
TEST(InstanceLock, AHeldLockIsRefusedUntilLetGo) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ini = dir.filePath(QStringLiteral("mypelm.ini"));
  auto holder = std::make_unique<InstanceLock>(ini);
  ASSERT_EQ(holder->TryLock(), Outcome::Taken);
  EXPECT_EQ(holder->LockPath(), dir.filePath(QStringLiteral(".mypelm.ini.lock")));
  {
    InstanceLock taker(ini);
    EXPECT_EQ(taker.TryLock(), Outcome::Held);
    EXPECT_EQ(taker.RefusalText(ini), ini +
                                          QStringLiteral(" is already open in another myPELM "
                                                         "window (if it is not, remove ") +
                                          holder->LockPath() + u')');
  }
  EXPECT_TRUE(OwnLock(holder->LockPath()));
  holder.reset();
  EXPECT_FALSE(QFile::exists(LockPathFor(ini)));
  InstanceLock next(ini);
  EXPECT_EQ(next.TryLock(), Outcome::Taken);
}

// What a crash, a power cut or a stray program leaves in the lock's place is taken over as soon
// as nothing can be holding it; what may still be held, or is not a lock and still new, is
// refused with a message naming it. A folder with something in it is never removed.
TEST(InstanceLock, WhatNobodyHoldsIsTakenOver) {
  const auto file = [](const QByteArray& bytes) {
    return [bytes](const QString& path) { filetest::WriteBytes(path, bytes); };
  };
  int heldFd = -1;
  struct Case {
    const char* name;
    std::function<void(const QString& path)> make;
    int ageSeconds;
    Outcome outcome;
    bool notALock;  // the refusal says it is in the way
  } cases[] = {
      {"empty file", file(""), 10, Outcome::Taken, false},
      {"other text", file("not a lock\n\x01\x02"), 10, Outcome::Taken, false},
      // Another start has made it and is about to take its flock.
      {"empty file just made", file(""), 0, Outcome::Held, true},
      {"empty file someone holds",
       [&](const QString& path) {
         filetest::WriteBytes(path, "");
         heldFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
         ASSERT_EQ(::flock(heldFd, LOCK_EX | LOCK_NB), 0);
       },
       600, Outcome::Held, true},
      {"folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, 10, Outcome::Held,
       true},
      {"folder a minute old", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, 61,
       Outcome::Taken, false},
      {"folder with a file in it",
       [](const QString& path) {
         ASSERT_TRUE(QDir().mkdir(path));
         filetest::WriteBytes(path + QStringLiteral("/keep"), "x");
         Age(path + QStringLiteral("/keep"), 600);
       },
       600, Outcome::Held, true},
      {"dangling link",
       [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent"), path)); },
       10, Outcome::Held, true},
      {"dangling link a minute old",
       [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent"), path)); },
       61, Outcome::Taken, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("mypelm.ini"));
    const QString lockPath = LockPathFor(ini);
    c.make(lockPath);
    Age(lockPath, c.ageSeconds);
    InstanceLock lock(ini);
    EXPECT_EQ(lock.TryLock(), c.outcome);
    if (c.outcome == Outcome::Taken) {
      EXPECT_TRUE(OwnLock(lockPath));
    } else {
      const QString refusal = lock.RefusalText(ini);
      EXPECT_TRUE(refusal.contains(lockPath)) << refusal.toStdString();
      EXPECT_EQ(refusal.contains(QStringLiteral("is in the way and is not a lock file")),
                c.notALock)
          << refusal.toStdString();
      EXPECT_TRUE(QFileInfo::exists(lockPath) || QFileInfo(lockPath).isSymLink());
    }
    if (heldFd >= 0) ::close(heldFd);
    heldFd = -1;
  }
}

// A crash leaves a lock naming a process id that a later process may get: here another window
// of the same program, open on another file. Nobody holds this lock, so it is taken over.
TEST(InstanceLock, AStaleLockNamingAnotherLiveWindowIsTakenOver) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The other window: this very process, holding the lock of another file.
  InstanceLock other(dir.filePath(QStringLiteral("other.ini")));
  ASSERT_EQ(other.TryLock(), Outcome::Taken);
  const QString ini = dir.filePath(QStringLiteral("mypelm.ini"));
  ASSERT_TRUE(QFile::copy(other.LockPath(), LockPathFor(ini)));
  Age(LockPathFor(ini), 600);
  // The toolkit alone sees a live holder of the same program name.
  QLockFile toolkit(LockPathFor(ini));
  toolkit.setStaleLockTime(0);
  EXPECT_FALSE(toolkit.tryLock(0));
  InstanceLock lock(ini);
  EXPECT_EQ(lock.TryLock(), Outcome::Taken);
  EXPECT_TRUE(OwnLock(LockPathFor(ini)));
  EXPECT_TRUE(OwnLock(other.LockPath()));  // the other window keeps its own
}

// Where no lock file can be made the lock says so: the window then opens read-only, and its
// saves give that reason, naming the lock file.
TEST(InstanceLock, AFolderThatTakesNoFilesLeavesTheFileReadOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString ini = folder + QStringLiteral("/mypelm.ini");
  filetest::WriteBytes(ini, "[Currency]\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  // Root writes anywhere: the lock is tried as an ordinary user.
  const int result = filetest::InChild([&] {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
         ::setresuid(65534, 65534, 65534) != 0)) {
      return filetest::kSkip;
    }
    InstanceLock lock(ini);
    if (lock.TryLock() != Outcome::Unavailable) return 1;
    const QString expected = QStringLiteral("it is open read-only, as no lock file ") +
                             LockPathFor(ini) +
                             QStringLiteral(" could be made (its folder takes no new files)");
    return lock.ReadOnlyReason() == expected ? 0 : 2;
  });
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  if (result == filetest::kSkip) GTEST_SKIP() << "cannot become another user";
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(QFileInfo::exists(LockPathFor(ini)));
}

}  // namespace
}  // namespace pelm

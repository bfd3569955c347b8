// The lock that keeps a second window off an open portfolio file.
#include "app/instance_lock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>
#include <variant>

namespace pelm {
namespace {

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lock file a start writes itself holds what the toolkit's would, byte for byte: each reads
// the other's holder, and a program of before this one respects it.
TEST(InstanceLock, WritesWhatTheToolkitsLockFileHolds) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QLockFile toolkit(dir.filePath(QStringLiteral("toolkit.lock")));
  ASSERT_TRUE(toolkit.tryLock(0));
  InstanceLock own(dir.filePath(QStringLiteral("mypelm.ini")));
  ASSERT_TRUE(own.TryLock());
  EXPECT_TRUE(own.SyncPending());  // written here, not by the toolkit
  EXPECT_EQ(own.LockPath(), dir.filePath(QStringLiteral(".mypelm.ini.lock")));
  EXPECT_EQ(Read(own.LockPath()), Read(dir.filePath(QStringLiteral("toolkit.lock"))));
  EXPECT_EQ(Read(own.LockPath()), LockFileContents());
}

// Whoever made the lock, a second taker is refused while it is held and gets it once it is let
// go; a lock let go leaves no file behind.
TEST(InstanceLock, AHeldLockIsRefusedWhoeverMadeIt) {
  using Holder = std::variant<std::unique_ptr<InstanceLock>, std::unique_ptr<QLockFile>>;
  for (const bool toolkitHolds : {false, true}) {
    for (const bool toolkitTakes : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "toolkit holds " << toolkitHolds << ", takes " << toolkitTakes);
      QTemporaryDir dir;
      ASSERT_TRUE(dir.isValid());
      const QString ini = dir.filePath(QStringLiteral("mypelm.ini"));
      const QString lockPath = LockPathFor(ini);
      Holder holder;
      if (toolkitHolds) {
        auto lock = std::make_unique<QLockFile>(lockPath);
        ASSERT_TRUE(lock->tryLock(0));
        holder = std::move(lock);
      } else {
        auto lock = std::make_unique<InstanceLock>(ini);
        ASSERT_TRUE(lock->TryLock());
        holder = std::move(lock);
      }
      const auto take = [&] {
        if (toolkitTakes) {
          QLockFile taker(lockPath);
          const bool taken = taker.tryLock(0);
          EXPECT_EQ(taker.error(), taken ? QLockFile::NoError : QLockFile::LockFailedError);
          return taken;
        }
        InstanceLock taker(ini);
        return taker.TryLock();
      };
      EXPECT_FALSE(take());
      holder = Holder();
      EXPECT_FALSE(QFile::exists(lockPath));
      EXPECT_TRUE(take());
      EXPECT_FALSE(QFile::exists(lockPath));
    }
  }
}

// The flush to the disk waits for the window's first frame, and comes right after it.
TEST(InstanceLock, TheLockFileIsFlushedAfterTheFirstFrame) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  InstanceLock lock(dir.filePath(QStringLiteral("mypelm.ini")));
  ASSERT_TRUE(lock.TryLock());
  QWidget window;
  window.resize(100, 60);
  lock.SyncAfterFirstFrame(window);
  QCoreApplication::processEvents();
  EXPECT_TRUE(lock.SyncPending());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !lock.SyncPending(); }, 2000));
}

}  // namespace
}  // namespace pelm

#include "app/instance_lock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSysInfo>

#include "portfolio/errors.h"
#include "portfolio/file_access.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace pelm {

namespace {

// Something in the lock's place that no lock can be asked about is left behind after this.
constexpr qint64 kAbandonedAfterSeconds = 60;
// A lock file this young may be one another start is still making: it has created the file
// and not yet taken its flock.
constexpr qint64 kBeingMadeSeconds = 2;

}  // namespace

QString LockPathFor(const QString& portfolioPath) {
  const QFileInfo target(FinalPath(portfolioPath));
  return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".lock");
}

InstanceLock::InstanceLock(const QString& portfolioPath)
    : lockPath_(LockPathFor(portfolioPath)), lock_(lockPath_) {
  // Age alone never makes a lock stale: a window may stay open for weeks.
  lock_.setStaleLockTime(0);
}

InstanceLock::Outcome InstanceLock::TryLock() {
  // A second round for a lock file that was in the way and is now gone.
  for (int round = 0; round < 2; ++round) {
    notALock_ = false;
    if (lock_.tryLock(0)) return Outcome::Taken;
    if (lock_.error() != QLockFile::LockFailedError) return Outcome::Unavailable;
    if (!RemoveUnheld()) break;
  }
  return Outcome::Held;
}

bool InstanceLock::RemoveUnheld() {
#ifdef Q_OS_UNIX
  const QByteArray path = QFile::encodeName(lockPath_);
  struct stat entry;
  if (::lstat(path.constData(), &entry) != 0) return errno == ENOENT;
  const qint64 age = QDateTime::currentSecsSinceEpoch() - entry.st_mtime;
  const bool regular = S_ISREG(entry.st_mode);
  qint64 pid = 0;
  QString machine;
  QString application;
  const bool isLock = regular && lock_.getLockInfo(&pid, &machine, &application);
  notALock_ = !isLock;
  if (isLock && machine != QSysInfo::machineHostName()) return false;
  if (regular) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0) {
      const auto closeFile = qScopeGuard([fd] { ::close(fd); });
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (age >= 0 && age < kBeingMadeSeconds) return false;
        // Nobody holds it. Removed only while it is still the file this run holds: another
        // start may have taken it over and made its own since.
        struct stat opened;
        struct stat now;
        return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &now) == 0 &&
               opened.st_dev == now.st_dev && opened.st_ino == now.st_ino &&
               ::unlink(path.constData()) == 0;
      }
      if (errno == EWOULDBLOCK) return false;
    }
  }
  // Nothing to ask: a lock stays, anything else goes once it is old enough.
  if (isLock || age < kAbandonedAfterSeconds) return false;
  return (S_ISDIR(entry.st_mode) ? ::rmdir(path.constData()) : ::unlink(path.constData())) == 0;
#else
  return false;
#endif
}

QString InstanceLock::RefusalText(const QString& portfolioPath) const {
  if (notALock_) {
    return FillIn(
        QCoreApplication::translate("pelm",
                                    "%1 cannot be locked: %2 is in the way and is not a lock file; "
                                    "remove it"),
        {portfolioPath, lockPath_});
  }
  qint64 pid = 0;
  QString machine;
  QString application;
  if (lock_.getLockInfo(&pid, &machine, &application) && !machine.isEmpty() &&
      machine != QSysInfo::machineHostName()) {
    return FillIn(QCoreApplication::translate(
                      "pelm",
                      "%1 is already open in another myPELM window on %2 (if it is not, "
                      "remove %3)"),
                  {portfolioPath, machine, lockPath_});
  }
  return FillIn(
      QCoreApplication::translate(
          "pelm", "%1 is already open in another myPELM window (if it is not, remove %2)"),
      {portfolioPath, lockPath_});
}

QString InstanceLock::ReadOnlyReason() const {
  const QString why = lock_.error() == QLockFile::PermissionError
                          ? QCoreApplication::translate("pelm", "its folder takes no new files")
                          : QCoreApplication::translate("pelm", "the system refused it");
  return FillIn(QCoreApplication::translate(
                    "pelm", "it is open read-only, as no lock file %1 could be made (%2)"),
                {lockPath_, why});
}

}  // namespace pelm

#include "app/instance_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include "app/after_first_frame.h"
#include "portfolio/file_access.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#endif

namespace pelm {

namespace {

#ifdef Q_OS_UNIX
// The file name of the program a process runs, as its /proc entry links to it.
QString ProgramNameOf(qint64 pid) {
  const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
  QByteArray target(PATH_MAX, Qt::Uninitialized);
  const ssize_t size = ::readlink(link.constData(), target.data(), target.size());
  if (size <= 0 || size >= target.size()) return {};
  target.truncate(size);
  // The program file was replaced since the process started it.
  constexpr QByteArrayView kDeleted = " (deleted)";
  if (target.endsWith(kDeleted)) target.chop(kDeleted.size());
  return QFileInfo(QFile::decodeName(target)).fileName();
}

bool WriteAll(int fd, const QByteArray& bytes) {
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += n;
  }
  return true;
}
#endif

}  // namespace

QByteArray LockFileContents() {
#ifdef Q_OS_UNIX
  const qint64 pid = QCoreApplication::applicationPid();
  return QByteArray::number(pid) + '\n' + ProgramNameOf(pid).toUtf8() + '\n' +
         QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
         QSysInfo::bootUniqueId() + '\n';
#else
  return {};
#endif
}

QString LockPathFor(const QString& portfolioPath) {
  const QFileInfo target(FinalPath(portfolioPath));
  return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".lock");
}

InstanceLock::InstanceLock(const QString& portfolioPath)
    : lockPath_(LockPathFor(portfolioPath)), lock_(lockPath_) {
  // Age alone never makes a lock stale: a window may stay open for weeks.
  lock_.setStaleLockTime(0);
}

InstanceLock::~InstanceLock() {
#ifdef Q_OS_UNIX
  if (fd_ < 0) return;
  // Gone before it is let go: no moment where it is there and nobody holds it.
  ::unlink(QFile::encodeName(lockPath_).constData());
  ::close(fd_);
#endif
}

bool InstanceLock::TryLock() {
  if (CreateLockFile()) return true;
  if (lock_.tryLock(0)) return true;
  return lock_.error() != QLockFile::LockFailedError;
}

bool InstanceLock::CreateLockFile() {
#ifdef Q_OS_UNIX
  const QByteArray path = QFile::encodeName(lockPath_);
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // Held while this run lives: nobody takes it over as left behind meanwhile. A folder whose
  // server keeps no such locks still has the file itself.
  ::flock(fd, LOCK_EX | LOCK_NB);
  if (!WriteAll(fd, LockFileContents())) {
    ::unlink(path.constData());
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
#else
  return false;
#endif
}

void InstanceLock::Sync() {
#ifdef Q_OS_UNIX
  if (!SyncPending()) return;
  synced_ = true;
  // A failure leaves the lock as good as a toolkit lock whose flush failed: held all the same.
  ::fdatasync(fd_);
#endif
}

void InstanceLock::SyncAfterFirstFrame(QWidget& window) {
  if (SyncPending()) AfterFirstFrame(window, [this] { Sync(); });
}

QString InstanceLock::HolderMachine() const {
  qint64 pid = 0;
  QString machine;
  QString application;
  if (!lock_.getLockInfo(&pid, &machine, &application)) return {};
  return machine == QSysInfo::machineHostName() ? QString() : machine;
}

QString HeldFileBoxText(const QString& portfolioPath, const InstanceLock& lock) {
  QString text = QStringLiteral("Портфель %1 уже открыт в другом окне myPELM.").arg(portfolioPath);
  const QString machine = lock.HolderMachine();
  if (!machine.isEmpty()) {
    text += QStringLiteral(
                "\n\nЭто окно открыто на компьютере %1. Если там его уже нет, "
                "удалите файл %2.")
                .arg(machine, lock.LockPath());
  }
  return text;
}

QString HeldFileStreamText(const QString& portfolioPath, const InstanceLock& lock) {
  QString text = QStringLiteral("%1 is already open in another myPELM window").arg(portfolioPath);
  const QString machine = lock.HolderMachine();
  if (!machine.isEmpty()) {
    text += QStringLiteral(" on %1 (if it is not, remove %2)").arg(machine, lock.LockPath());
  }
  return text;
}

}  // namespace pelm

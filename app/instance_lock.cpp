#include "app/instance_lock.h"

#include <QFileInfo>
#include <QSysInfo>

#include "portfolio/file_access.h"

namespace pelm {

QString LockPathFor(const QString& portfolioPath) {
  const QFileInfo target(FinalPath(portfolioPath));
  return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".lock");
}

InstanceLock::InstanceLock(const QString& portfolioPath)
    : lockPath_(LockPathFor(portfolioPath)), lock_(lockPath_) {
  // Age alone never makes a lock stale: a window may stay open for weeks.
  lock_.setStaleLockTime(0);
}

bool InstanceLock::TryLock() {
  if (lock_.tryLock(0)) return true;
  return lock_.error() != QLockFile::LockFailedError;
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

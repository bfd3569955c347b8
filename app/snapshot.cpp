#include "app/snapshot.h"

#include <QDir>
#include <QFileInfo>

namespace pelm {

namespace {

QString TwoDigits(int value) {
  return value < 10 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
}

}  // namespace

QString ShortcutsFolder(const QString& executablePath) {
  return QDir::toNativeSeparators(QFileInfo(executablePath).absolutePath() +
                                  QStringLiteral("/Shortcuts"));
}

QString SnapshotPath(const QString& executablePath, const QDateTime& now) {
  const QDate date = now.date();
  const QTime time = now.time();
  const QString name = QStringLiteral("Shortcut ") + QString::number(date.year()) + u'-' +
                       TwoDigits(date.month()) + u'-' + TwoDigits(date.day()) +
                       QStringLiteral(" [") + TwoDigits(time.hour()) + u'-' +
                       TwoDigits(time.minute()) + QStringLiteral("].ini");
  return ShortcutsFolder(executablePath) + QDir::separator() + name;
}

}  // namespace pelm

#include "app/snapshot.h"

#include <QDir>

namespace pelm {

namespace {

QString TwoDigits(int value) {
  return value < 10 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
}

}  // namespace

QString SnapshotPath(const QString& shortcutsFolder, const QDateTime& now) {
  const QDate date = now.date();
  const QTime time = now.time();
  const QString name = QStringLiteral("Shortcut ") + QString::number(date.year()) + u'-' +
                       TwoDigits(date.month()) + u'-' + TwoDigits(date.day()) +
                       QStringLiteral(" [") + TwoDigits(time.hour()) + u'-' +
                       TwoDigits(time.minute()) + QStringLiteral("].ini");
  return shortcutsFolder + QDir::separator() + name;
}

}  // namespace pelm

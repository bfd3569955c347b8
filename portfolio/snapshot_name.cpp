#include "portfolio/snapshot_name.h"

namespace pelm {

namespace {

// Reads the decimal digits at `at`, moving past them; -1 when there are none or too many.
int Digits(QStringView text, qsizetype& at, qsizetype minCount, qsizetype maxCount) {
  int value = 0;
  qsizetype count = 0;
  while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
    if (++count > maxCount) return -1;
    value = value * 10 + (text[at].unicode() - u'0');
    ++at;
  }
  return count < minCount ? -1 : value;
}

bool Skip(QStringView text, qsizetype& at, QStringView expected) {
  if (!text.sliced(at).startsWith(expected)) return false;
  at += expected.size();
  return true;
}

QString TwoDigits(int value) {
  return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString SnapshotFileName(const QDateTime& when) {
  const QDate date = when.date();
  const QTime time = when.time();
  return QStringLiteral("Shortcut ") + QString::number(date.year()) + u'-' +
         TwoDigits(date.month()) + u'-' + TwoDigits(date.day()) + QStringLiteral(" [") +
         TwoDigits(time.hour()) + u'-' + TwoDigits(time.minute()) + QStringLiteral("].ini");
}

QDateTime SnapshotTime(QStringView fileName) {
  qsizetype at = 0;
  if (!Skip(fileName, at, u"Shortcut ")) return {};
  // Six digits at most keep every such minute within the range of milliseconds since 1970.
  if (at >= fileName.size() || fileName[at] == u'0') return {};
  const int year = Digits(fileName, at, 1, 6);
  if (year < 0 || !Skip(fileName, at, u"-")) return {};
  const int month = Digits(fileName, at, 2, 2);
  if (month < 0 || !Skip(fileName, at, u"-")) return {};
  const int day = Digits(fileName, at, 2, 2);
  if (day < 0 || !Skip(fileName, at, u" [")) return {};
  const int hour = Digits(fileName, at, 2, 2);
  if (hour < 0 || !Skip(fileName, at, u"-")) return {};
  const int minute = Digits(fileName, at, 2, 2);
  if (minute < 0 || !Skip(fileName, at, u"].ini") || at != fileName.size()) return {};

  // QDateTime would take a time that does not exist for midnight; a day that does not exist
  // makes it invalid.
  const QTime time(hour, minute);
  if (!time.isValid()) return {};
  return QDateTime(QDate(year, month, day), time, Qt::LocalTime);
}

}  // namespace pelm

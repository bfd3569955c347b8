// Snapshot names: any file name (bytes as the file system gives them) is either not a snapshot
// name or stands for a minute whose name, written the way the snapshot button writes it, is that
// very name again.

#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "portfolio/snapshot_name.h"

using namespace pelm;

namespace {

QString TwoDigits(int value) {
  return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A clock without daylight saving time: every named minute exists exactly once.
  static const bool utc = [] { return setenv("TZ", "UTC", 1) == 0; }();
  FUZZ_CHECK(utc);
  const QString name =
      QFile::decodeName(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  const QDateTime when = SnapshotTime(name);
  if (!when.isValid()) return 0;
  const QDate date = when.date();
  const QTime time = when.time();
  FUZZ_CHECK(time.second() == 0 && time.msec() == 0);
  const QString written = QStringLiteral("Shortcut ") + QString::number(date.year()) + u'-' +
                          TwoDigits(date.month()) + u'-' + TwoDigits(date.day()) +
                          QStringLiteral(" [") + TwoDigits(time.hour()) + u'-' +
                          TwoDigits(time.minute()) + QStringLiteral("].ini");
  FUZZ_CHECK(written == name);
  return 0;
}

/*
 * Joins folder and file name with the platform's separator; it touches no disk.
 */
#include "app/snapshot.h"

#include <QDir>

#include "portfolio/snapshot_name.h"

namespace pelm {

QString SnapshotPath(const QString& shortcutsFolder, const QDateTime& now) {
  return shortcutsFolder + QDir::separator() + SnapshotFileName(now);
}

}  // namespace pelm

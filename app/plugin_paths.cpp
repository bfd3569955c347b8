/*
 * Drops the program's folder from Qt's library paths, comparing resolved paths so that a link or a
 * relative name does not hide a match.
 */
#include "app/plugin_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

namespace pelm {

namespace {

// Whether plugin lookups may leave out `folder`, the program's.
bool MayLeaveOut(const QString& folder) {
  const QString own = QDir(folder).canonicalPath();
  const QString qtPlugins = QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath)).canonicalPath();
  // canonicalPath() is empty for a path that does not exist. Past this line `own` is not empty, so
  // a missing QT_PLUGIN_PATH entry cannot match it.
  if (own.isEmpty() || qtPlugins.isEmpty() || qtPlugins == own) return false;
  const QStringList named =
      qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
  for (const QString& path : named) {
    if (QDir(path).canonicalPath() == own) return false;
  }
  return true;
}

}  // namespace

void LeaveProgramFolderOutOfPluginSearch() {
  const QString own = QCoreApplication::applicationDirPath();
  if (MayLeaveOut(own)) QCoreApplication::removeLibraryPath(own);
}

}  // namespace pelm

/*
 * Settles which INI file and snapshot folder a run uses. ChooseDataLocation reads the environment,
 * ProbeLocation turns the candidate paths into facts about the disk, and DecideDataLocation picks
 * from those facts without looking at the disk itself. A problem travels as text in the error
 * field, next to the mode it concerns. PrepareDataLocation is the one step here that creates
 * folders, and it belongs after the choice.
 */
#include "app/data_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>
#endif

#include "portfolio/errors.h"
#include "portfolio/portfolio_file.h"

namespace pelm {

namespace {

const QString kShortcuts = QStringLiteral("Shortcuts");

// A save replaces the file whole, so a writable file in a folder that takes no new files does not
// pass. A missing file needs the folder alone.
bool CanKeep(const FileSpot& spot) {
  return spot.folderWritable && (!spot.exists || spot.fileWritable);
}

// For /data/p/a.ini the snapshots go to /data/p/Shortcuts, whatever the INI file is called.
DataLocation At(DataMode mode, const FileSpot& spot) {
  DataLocation location;
  location.mode = mode;
  location.iniPath = QDir::toNativeSeparators(spot.path);
  location.shortcutsFolder =
      QDir::toNativeSeparators(QFileInfo(spot.path).absolutePath() + u'/' + kShortcuts);
  return location;
}

// The mode and the paths stay filled in beside the error, so the help text can still name the
// place that failed.
DataLocation Checked(DataLocation location, bool canKeep) {
  if (!canKeep) location.error = WriteError(location.iniPath).Message();
  return location;
}

FileSpot Probe(const QString& path) {
  const QFileInfo file(path);
  const QFileInfo folder(file.absolutePath());
  FileSpot spot;
  spot.path = file.absoluteFilePath();
  spot.exists = file.exists();
  // Something there that is not a plain file (a FIFO, a device) is the load's to report, with
  // its reason; no save ever replaces it.
  spot.fileWritable = spot.exists && file.isWritable();
  // A folder that does not exist yet counts as not writable. That is why DecideDataLocation does
  // not ask CanKeep about a data folder without a portfolio file.
  spot.folderWritable = folder.isDir() && folder.isWritable();
  return spot;
}

}  // namespace

DataLocation DecideDataLocation(const LocationFacts& facts) {
  if (!facts.chosen.path.isEmpty()) {
    return Checked(At(DataMode::ChosenFile, facts.chosen), CanKeep(facts.chosen));
  }
  const FileSpot& portable = facts.portable;
  if (portable.exists) return Checked(At(DataMode::Portable, portable), CanKeep(portable));
  // The file is known to be missing here, so a writable folder is enough. An installed copy skips
  // this even when its folder is writable, as it is for root.
  if (portable.folderWritable && !facts.installedCopy) return At(DataMode::Portable, portable);
  if (!facts.userDataError.isEmpty()) {
    // The paths stay empty, since there is no folder to build them from; the error makes
    // PrepareDataLocation return at once.
    DataLocation location;
    location.mode = DataMode::UserData;
    location.error = facts.userDataError;
    return location;
  }
  // The data folder may not exist yet: it is made on first use.
  const FileSpot& user = facts.userData;
  return Checked(At(DataMode::UserData, user), !user.exists || CanKeep(user));
}

LocationFacts ProbeLocation(const QString& executablePath, const QString& chosenFile,
                            const QString& userDataFolder, const QString& installedBinFolder) {
  LocationFacts facts;
  facts.portable = Probe(IniPathFor(QFileInfo(executablePath).absoluteFilePath()));
  const QString exeFolder = QFileInfo(executablePath).absolutePath();
  // Canonical paths make a folder equal to a symbolic link that leads to it. They are empty for a
  // missing path, so the existence test keeps two missing folders from counting as the same one.
  facts.installedCopy =
      !installedBinFolder.isEmpty() && QFileInfo(installedBinFolder).exists() &&
      QFileInfo(exeFolder).canonicalFilePath() == QFileInfo(installedBinFolder).canonicalFilePath();
  if (!userDataFolder.isEmpty()) {
    facts.userData = Probe(QDir(userDataFolder).filePath(QStringLiteral("mypelm.ini")));
  }
  if (!chosenFile.isEmpty()) facts.chosen = Probe(chosenFile);
  return facts;
}

void PrepareDataLocation(DataLocation& location) {
  if (location.mode != DataMode::UserData || !location.error.isEmpty()) return;
  // The Shortcuts folder lies inside the data folder, so one mkpath makes both; folders that are
  // already there count as success.
  if (!QDir().mkpath(location.shortcutsFolder)) {
    location.error = WriteError(location.iniPath).Message();
  }
}

UserDataFolder UserDataFolderFrom(const QByteArray& xdgDataHome, const QByteArray& home,
                                  const QString& programName) {
  UserDataFolder result;
  // An unset variable arrives as an empty array and fails this test just as a relative path does.
  // With HOME at /home/u and the program name mypelm the result is then
  // /home/u/.local/share/mypelm.
  if (xdgDataHome.startsWith('/')) {
    result.folder = QDir::cleanPath(QFile::decodeName(xdgDataHome) + u'/' + programName);
  } else if (home.startsWith('/')) {
    result.folder =
        QDir::cleanPath(QFile::decodeName(home) + QStringLiteral("/.local/share/") + programName);
  } else if (home.isEmpty()) {
    result.error = QCoreApplication::translate(
        "pelm", "There is no folder for the portfolio: the HOME variable is not set");
  } else {
    result.error = FillIn(QCoreApplication::translate(
                              "pelm",
                              "There is no folder for the portfolio: the HOME variable is not "
                              "an absolute path (%1)"),
                          {QFile::decodeName(home)});
  }
  return result;
}

QString ReachablePath(const QByteArray& bytes) {
  const QString path = QFile::decodeName(bytes);
  // Bytes that cannot be decoded do not come back the same when encoded again, so an unchanged
  // round trip shows that the QString names this very file.
  if (QFile::encodeName(path) == bytes) return path;
#ifdef Q_OS_LINUX
  // Only the folder's own descriptor reaches it; it stays open as long as the run.
  const qsizetype slash = bytes.lastIndexOf('/');
  if (slash > 0) {
    const int folder = ::open(bytes.left(slash).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // The file name is appended as text, so it has to survive the round trip itself; just the
    // folder part may be undecodable. With descriptor 5 and the name mypelm the path becomes
    // /proc/self/fd/5/mypelm.
    const QString name = QFile::decodeName(bytes.mid(slash + 1));
    if (folder >= 0 && QFile::encodeName(name) == bytes.mid(slash + 1)) {
      return QStringLiteral("/proc/self/fd/%1/").arg(folder) + name;
    }
    if (folder >= 0) ::close(folder);
  }
#endif
  return path;
}

QString ExecutablePath(const QString& fallback) {
#ifdef Q_OS_LINUX
  QByteArray link(PATH_MAX, Qt::Uninitialized);
  // readlink cuts a long path without an error and adds no terminator. A result that fills the
  // whole buffer may be cut, so it is dropped in favour of the fallback.
  const ssize_t n = ::readlink("/proc/self/exe", link.data(), size_t(link.size()));
  if (n > 0 && n < link.size()) return ReachablePath(link.left(n));
#endif
  return fallback;
}

DataLocation ChooseDataLocation(const QString& executablePath, const QString& chosenFile) {
  const UserDataFolder userData = UserDataFolderFrom(qgetenv("XDG_DATA_HOME"), qgetenv("HOME"),
                                                     QCoreApplication::applicationName());
#ifdef PELM_INSTALLED_BIN_DIR
  // Without this macro the folder stays empty, installedCopy is false, and a writable folder
  // beside the executable is enough for the portable mode.
  const QString installed = QStringLiteral(PELM_INSTALLED_BIN_DIR);
#else
  const QString installed;
#endif
  LocationFacts facts = ProbeLocation(executablePath, chosenFile, userData.folder, installed);
  facts.userDataError = userData.error;
  return DecideDataLocation(facts);
}

}  // namespace pelm

#include "app/data_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "portfolio/errors.h"
#include "portfolio/portfolio_file.h"

namespace pelm {

namespace {

const QString kShortcuts = QStringLiteral("Shortcuts");

bool CanKeep(const FileSpot& spot) {
  return spot.folderWritable && (!spot.exists || spot.fileWritable);
}

DataLocation At(DataMode mode, const FileSpot& spot) {
  DataLocation location;
  location.mode = mode;
  location.iniPath = QDir::toNativeSeparators(spot.path);
  location.shortcutsFolder =
      QDir::toNativeSeparators(QFileInfo(spot.path).absolutePath() + u'/' + kShortcuts);
  return location;
}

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
  if (portable.folderWritable && !facts.installedCopy) return At(DataMode::Portable, portable);
  // The data folder may not exist yet: it is made on first use.
  const FileSpot& user = facts.userData;
  return Checked(At(DataMode::UserData, user), !user.exists || CanKeep(user));
}

LocationFacts ProbeLocation(const QString& executablePath, const QString& chosenFile,
                            const QString& userDataFolder, const QString& installedBinFolder) {
  LocationFacts facts;
  facts.portable = Probe(IniPathFor(QFileInfo(executablePath).absoluteFilePath()));
  const QString exeFolder = QFileInfo(executablePath).absolutePath();
  facts.installedCopy =
      !installedBinFolder.isEmpty() && QFileInfo(installedBinFolder).exists() &&
      QFileInfo(exeFolder).canonicalFilePath() == QFileInfo(installedBinFolder).canonicalFilePath();
  facts.userData = Probe(QDir(userDataFolder).filePath(QStringLiteral("mypelm.ini")));
  if (!chosenFile.isEmpty()) facts.chosen = Probe(chosenFile);
  return facts;
}

void PrepareDataLocation(DataLocation& location) {
  if (location.mode != DataMode::UserData || !location.error.isEmpty()) return;
  if (!QDir().mkpath(location.shortcutsFolder)) {
    location.error = WriteError(location.iniPath).Message();
  }
}

DataLocation ChooseDataLocation(const QString& executablePath, const QString& chosenFile) {
  const QString userData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#ifdef PELM_INSTALLED_BIN_DIR
  const QString installed = QStringLiteral(PELM_INSTALLED_BIN_DIR);
#else
  const QString installed;
#endif
  return DecideDataLocation(ProbeLocation(executablePath, chosenFile, userData, installed));
}

}  // namespace pelm

#pragma once

#include <QByteArray>
#include <QString>

namespace pelm {

// What the disk says about one place a portfolio file could live.
struct FileSpot {
  QString path;                 // absolute
  bool exists = false;          // the file is there
  bool fileWritable = false;    // the file itself can be written
  bool folderWritable = false;  // its folder takes new files (a save replaces the file whole)
};

// The facts the choice of the portfolio's place is made from.
struct LocationFacts {
  FileSpot portable;           // the file named after the executable, beside it
  bool installedCopy = false;  // the executable sits in the system's program folder
  FileSpot userData;           // mypelm.ini in the user's data folder
  QString userDataError;       // not empty: the environment names no data folder, and why
  FileSpot chosen;             // the file given on the command line; empty path when none
};

enum class DataMode { Portable, UserData, ChosenFile };

// Where the portfolio and its snapshots live for this run.
struct DataLocation {
  DataMode mode = DataMode::Portable;
  QString iniPath;
  QString shortcutsFolder;
  QString error;  // not empty: the portfolio cannot be kept there, and the user must be told
};

// Portable when the executable's folder holds its portfolio file or takes new files; otherwise
// the user's data folder. A chosen file wins over both. A file that exists but cannot be
// replaced is an error, never a reason to use another file.
DataLocation DecideDataLocation(const LocationFacts& facts);

// The program's folder in the user's data folder, as the XDG base directory rules have it:
// under XDG_DATA_HOME when that is an absolute path (a relative one is ignored), else under
// $HOME/.local/share. A HOME that is missing or relative names none: `error` says why, rather
// than a portfolio that changes with the working folder or one under "/".
struct UserDataFolder {
  QString folder;
  QString error;
};
UserDataFolder UserDataFolderFrom(const QByteArray& xdgDataHome, const QByteArray& home,
                                  const QString& programName);

// A path that names the file at `bytes` (a path as the system has it) when the toolkit cannot
// hold the name: a folder whose name is not UTF-8 is reached through a descriptor this run keeps
// open for it. A path whose bytes the toolkit holds is given as it is.
QString ReachablePath(const QByteArray& bytes);

// The running program's path, reachable as above; `fallback` where the system cannot say.
QString ExecutablePath(const QString& fallback);

// Looks at the disk. `chosenFile` is the command line's file (empty when none), taken relative
// to the working folder; `userDataFolder` is where a user's own files go; `installedBinFolder`
// is the system's program folder the build installs into.
LocationFacts ProbeLocation(const QString& executablePath, const QString& chosenFile,
                            const QString& userDataFolder, const QString& installedBinFolder);

// Creates the user's data folder and its Shortcuts folder on first use; sets `error` when that
// fails. Other places are the user's own: nothing is created there.
void PrepareDataLocation(DataLocation& location);

// The real facts of this run, using the standard places of this system.
DataLocation ChooseDataLocation(const QString& executablePath, const QString& chosenFile);

}  // namespace pelm

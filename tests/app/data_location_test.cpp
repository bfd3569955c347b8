// Where the portfolio lives, decided on real folders with real permissions. Root ignores
// permission bits, so the decision runs in a child that becomes an ordinary user first.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "app/data_location.h"
#include "portfolio/file_access.h"

namespace pelm {
namespace {

constexpr char kSkip[] = "skip";

// Runs `body` in a child process, as the user "nobody" when started as root, and returns what
// it wrote.
QByteArray AsOrdinaryUser(const std::function<QByteArray()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return kSkip;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    QByteArray out = kSkip;
    if (::geteuid() != 0 ||
        (::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
         ::setresuid(65534, 65534, 65534) == 0)) {
      out = body();
    }
    [[maybe_unused]] const auto written = ::write(fds[1], out.constData(), size_t(out.size()));
    ::_exit(0);
  }
  ::close(fds[1]);
  QByteArray result;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, got);
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  return result;
}

enum class File { None, Writable, ReadOnly };
enum class Folder { Writable, ReadOnly };

struct Case {
  const char* name;
  Folder programFolder = Folder::Writable;
  File portableFile = File::None;
  File userFile = File::None;
  Folder userDataParent = Folder::Writable;  // the folder the data folder is made in
  Folder userFolder = Folder::Writable;      // the data folder itself, when it exists
  bool installed = false;                    // the program folder is the system's program folder
  const char* chosen = nullptr;              // --file, relative to the working folder "work"
  Folder chosenFolder = Folder::Writable;
  // expected
  DataMode mode;
  const char* ini;  // relative to the test's folder
  bool error = false;
};

QString Describe(const DataLocation& l) {
  return QString::number(int(l.mode)) + u'\n' + l.iniPath + u'\n' + l.shortcutsFolder + u'\n' +
         l.error;
}

void MakeFile(const QString& path, File state) {
  if (state == File::None) return;
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Currency]\r\nKeeperRemain=7\r\n");
  f.close();
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), state == File::Writable ? 0666 : 0444), 0);
}

void SetFolder(const QString& path, Folder state) {
  ASSERT_TRUE(QDir().mkpath(path));
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), state == Folder::Writable ? 0777 : 0555),
            0);
}

TEST(DataLocation, DecidedFromTheFoldersAndFilesOnDisk) {
  const Case cases[] = {
      {.name = "program folder writable, no file yet",
       .mode = DataMode::Portable,
       .ini = "prog/mypelm.ini"},
      {.name = "file beside the program, writable",
       .portableFile = File::Writable,
       .userFile = File::Writable,
       .mode = DataMode::Portable,
       .ini = "prog/mypelm.ini"},
      {.name = "file beside the program, read-only",
       .portableFile = File::ReadOnly,
       .mode = DataMode::Portable,
       .ini = "prog/mypelm.ini",
       .error = true},
      {.name = "writable file in a read-only program folder",
       .programFolder = Folder::ReadOnly,
       .portableFile = File::Writable,
       .mode = DataMode::Portable,
       .ini = "prog/mypelm.ini",
       .error = true},
      {.name = "program folder read-only, no user file",
       .programFolder = Folder::ReadOnly,
       .mode = DataMode::UserData,
       .ini = "share/mypelm/mypelm.ini"},
      {.name = "program folder read-only, user file present",
       .programFolder = Folder::ReadOnly,
       .userFile = File::Writable,
       .mode = DataMode::UserData,
       .ini = "share/mypelm/mypelm.ini"},
      {.name = "program folder read-only, user file read-only",
       .programFolder = Folder::ReadOnly,
       .userFile = File::ReadOnly,
       .mode = DataMode::UserData,
       .ini = "share/mypelm/mypelm.ini",
       .error = true},
      {.name = "user file in a read-only data folder",
       .programFolder = Folder::ReadOnly,
       .userFile = File::Writable,
       .userFolder = Folder::ReadOnly,
       .mode = DataMode::UserData,
       .ini = "share/mypelm/mypelm.ini",
       .error = true},
      {.name = "data folder cannot be made",
       .programFolder = Folder::ReadOnly,
       .userDataParent = Folder::ReadOnly,
       .mode = DataMode::UserData,
       .ini = "share/mypelm/mypelm.ini",
       .error = true},
      {.name = "installed program, folder writable",
       .installed = true,
       .mode = DataMode::UserData,
       .ini = "share/mypelm/mypelm.ini"},
      {.name = "installed program with its file beside it",
       .portableFile = File::Writable,
       .installed = true,
       .mode = DataMode::Portable,
       .ini = "prog/mypelm.ini"},
      {.name = "--file wins over a writable program folder",
       .portableFile = File::Writable,
       .chosen = "../mine/my.ini",
       .mode = DataMode::ChosenFile,
       .ini = "mine/my.ini"},
      {.name = "--file relative to the working folder",
       .programFolder = Folder::ReadOnly,
       .chosen = "my.ini",
       .mode = DataMode::ChosenFile,
       .ini = "work/my.ini"},
      {.name = "--file in a read-only folder",
       .programFolder = Folder::ReadOnly,
       .chosen = "../mine/my.ini",
       .chosenFolder = Folder::ReadOnly,
       .mode = DataMode::ChosenFile,
       .ini = "mine/my.ini",
       .error = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir base(temp.path());
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    SetFolder(base.filePath("work"), Folder::Writable);
    SetFolder(base.filePath("mine"), Folder::Writable);
    SetFolder(base.filePath("share"), Folder::Writable);
    SetFolder(base.filePath("prog"), Folder::Writable);
    MakeFile(base.filePath("prog/mypelm"), File::Writable);
    MakeFile(base.filePath("prog/mypelm.ini"), c.portableFile);
    if (c.userFile != File::None) {
      SetFolder(base.filePath("share/mypelm"), Folder::Writable);
      MakeFile(base.filePath("share/mypelm/mypelm.ini"), c.userFile);
      SetFolder(base.filePath("share/mypelm/Shortcuts"), Folder::Writable);  // in use before
      SetFolder(base.filePath("share/mypelm"), c.userFolder);
    }
    SetFolder(base.filePath("prog"), c.programFolder);
    SetFolder(base.filePath("share"), c.userDataParent);
    SetFolder(base.filePath("mine"), c.chosenFolder);

    const QByteArray got = AsOrdinaryUser([&] {
      if (!QDir::setCurrent(base.filePath("work"))) return QByteArray("no working folder");
      const QString installedBin = base.filePath(c.installed ? "prog" : "usr/bin");
      DataLocation location = DecideDataLocation(
          ProbeLocation(base.filePath("prog/mypelm"), QString::fromLatin1(c.chosen ? c.chosen : ""),
                        base.filePath("share/mypelm"), installedBin));
      PrepareDataLocation(location);
      return Describe(location).toUtf8();
    });
    if (got == kSkip) GTEST_SKIP() << "cannot become an ordinary user";
    const QStringList parts = QString::fromUtf8(got).split(u'\n');
    ASSERT_EQ(parts.size(), 4) << got.constData();
    const QString ini = QDir::toNativeSeparators(base.filePath(c.ini));
    const QString shortcuts = QDir::toNativeSeparators(QFileInfo(base.filePath(c.ini)).path() +
                                                       QStringLiteral("/Shortcuts"));
    EXPECT_EQ(parts[0].toInt(), int(c.mode));
    EXPECT_EQ(parts[1].toStdString(), ini.toStdString());
    EXPECT_EQ(parts[2].toStdString(), shortcuts.toStdString());
    EXPECT_EQ(parts[3].toStdString(),
              c.error ? ("Unable to write to " + ini).toStdString() : std::string());
    // Only the user's data folder is made by the program, and only when it is to be used.
    if (c.userFile == File::None) {
      EXPECT_EQ(QFileInfo(shortcuts).isDir(), c.mode == DataMode::UserData && !c.error);
    }
    // Deciding never writes a portfolio file.
    EXPECT_EQ(QFileInfo::exists(base.filePath("prog/mypelm.ini")), c.portableFile != File::None);
    EXPECT_EQ(QFileInfo::exists(base.filePath("share/mypelm/mypelm.ini")),
              c.userFile != File::None);

    // Let the temporary folder be removed.
    for (const char* folder : {"prog", "share", "share/mypelm", "mine"}) {
      ::chmod(QFile::encodeName(base.filePath(folder)).constData(), 0755);
    }
  }
}

// Only absolute paths name the data folder; a missing or relative HOME is said, not guessed at.
TEST(UserDataFolder, ComesFromAbsolutePathsOnly) {
  const QString noHome =
      QStringLiteral("There is no folder for the portfolio: the HOME variable is not set");
  const struct {
    const char* name;
    QByteArray xdgDataHome;
    QByteArray home;
    QString folder;  // expected
    QString error;
  } cases[] = {
      {"the XDG folder", "/data/u", "/home/u", "/data/u/mypelm", {}},
      {"the XDG folder without HOME", "/data/u", {}, "/data/u/mypelm", {}},
      {"no XDG folder", {}, "/home/u", "/home/u/.local/share/mypelm", {}},
      {"a relative XDG folder is ignored", "data", "/home/u", "/home/u/.local/share/mypelm", {}},
      {"root's HOME", {}, "/", "/.local/share/mypelm", {}},
      {"no HOME", {}, {}, {}, noHome},
      {"root without HOME and a relative XDG folder", "data", {}, {}, noHome},
      {"a relative HOME",
       {},
       "home/u",
       {},
       "There is no folder for the portfolio: the HOME variable is not an absolute path (home/u)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UserDataFolder got = UserDataFolderFrom(c.xdgDataHome, c.home, QStringLiteral("mypelm"));
    EXPECT_EQ(got.folder.toStdString(), c.folder.toStdString());
    EXPECT_EQ(got.error.toStdString(), c.error.toStdString());
  }
}

// Without a data folder only a run that needs one fails, with the reason as its error.
TEST(UserDataFolder, MissingIsAnErrorOnlyWhenItWouldBeUsed) {
  const QString why = QStringLiteral("the HOME variable is not set");
  const struct {
    const char* name;
    bool portableWritable;
    bool installed;
    DataMode mode;  // expected
    bool error;
  } cases[] = {
      {"a portable copy", true, false, DataMode::Portable, false},
      {"an installed copy", true, true, DataMode::UserData, true},
      {"a copy in a read-only folder", false, false, DataMode::UserData, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocationFacts facts;
    facts.portable.path = QStringLiteral("/opt/p/mypelm.ini");
    facts.portable.folderWritable = c.portableWritable;
    facts.installedCopy = c.installed;
    facts.userDataError = why;
    const DataLocation location = DecideDataLocation(facts);
    EXPECT_EQ(location.mode, c.mode);
    EXPECT_EQ(location.error, c.error ? why : QString());
    if (c.error) {
      EXPECT_TRUE(location.iniPath.isEmpty());
    }
  }
}

// A program in a folder whose name is not UTF-8 finds, reads and saves the file beside it.
TEST(ReachablePath, AFolderWhoseNameIsNotUtf8KeepsItsFiles) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QByteArray folder = QFile::encodeName(temp.path()) + "/\xFF\xFE \xCF\xF0\xEE\xE3";
  ASSERT_NE(QFile::encodeName(QFile::decodeName(folder)), folder) << "meant not to round trip";
  ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
  const QByteArray ini = folder + "/mypelm.ini";
  const QByteArray before = "[Currency]\r\nKeeperRemain=7\r\n";
  {
    const int fd = ::open(ini.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, before.constData(), size_t(before.size())), before.size());
    ::close(fd);
  }
  const QString exe = ReachablePath(folder + "/mypelm");
  const DataLocation location = DecideDataLocation(ProbeLocation(exe, {}, {}, {}));
  EXPECT_EQ(location.mode, DataMode::Portable);
  EXPECT_TRUE(location.error.isEmpty()) << location.error.toStdString();
  QFile beside(location.iniPath);
  ASSERT_TRUE(beside.open(QIODevice::ReadOnly)) << location.iniPath.toStdString();
  EXPECT_EQ(beside.readAll(), before);

  // A save replaces that very file, and nothing is made anywhere else.
  const QByteArray after = "[Currency]\r\nKeeperRemain=8\r\n";
  EXPECT_NO_THROW(WriteFileDurably(location.iniPath, after));
  QByteArray got(64, '\0');
  const int fd = ::open(ini.constData(), O_RDONLY);
  ASSERT_GE(fd, 0);
  got.resize(::read(fd, got.data(), size_t(got.size())));
  ::close(fd);
  EXPECT_EQ(got, after);
  EXPECT_EQ(QDir(QFileInfo(location.iniPath).absolutePath())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("mypelm.ini")});
}

}  // namespace
}  // namespace pelm

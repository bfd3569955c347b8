// Where the portfolio lives, decided on real folders with real permissions. Root ignores
// permission bits, so the decision runs in a child that becomes an ordinary user first.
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

}  // namespace
}  // namespace pelm

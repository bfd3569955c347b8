// The real program as a process: what only a whole run shows.
#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <csignal>
#include <memory>

namespace {

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The program started on the offscreen platform; it never outlives the test that started it,
// even when a failed assertion leaves the test early.
class OffscreenProgram {
 public:
  OffscreenProgram(const QString& exe, const QStringList& arguments,
                   const QProcessEnvironment& extra = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(extra);
    process_.setProcessEnvironment(env);
    process_.start(exe, arguments);
  }
  ~OffscreenProgram() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished();
  }
  QProcess& Process() { return process_; }
  void Signal(int signal) { ::kill(static_cast<pid_t>(process_.processId()), signal); }

 private:
  QProcess process_;
};

// A copy of the program in `dir`, so that its portable portfolio file lands there.
QString CopyProgramInto(const QTemporaryDir& dir) {
  const QString exe = dir.filePath(QStringLiteral("mypelm"));
  return QFile::copy(QStringLiteral(PELM_EXECUTABLE), exe) ? exe : QString();
}

ino_t Inode(const QString& path) {
  struct stat info;
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A termination request closes the window the normal way: the save at the end runs and the
// program ends with 0. A file someone else changed meanwhile is not written over: the program
// says so on its error stream.
TEST(Process, TerminationSignalsSaveBeforeEnding) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    for (const bool changedOutside : {false, true}) {
      SCOPED_TRACE(changedOutside ? "changed outside" : "unchanged");
      QTemporaryDir dir;
      ASSERT_TRUE(dir.isValid());
      const QString exe = CopyProgramInto(dir);
      ASSERT_FALSE(exe.isEmpty());
      const QString ini = dir.filePath(QStringLiteral("mypelm.ini"));

      OffscreenProgram running(exe, {});
      QProcess& program = running.Process();
      ASSERT_TRUE(program.waitForStarted());
      // The save at show creates the file.
      ASSERT_TRUE(QTest::qWaitFor([&] { return Read(ini).contains("KeeperRemain=0,00"); }, 10000));
      const ino_t shown = Inode(ini);

      const QByteArray outside = "[Instruments]\r\n0name=changed outside\r\n";
      if (changedOutside) Write(ini, outside);
      running.Signal(signal);
      ASSERT_TRUE(program.waitForFinished(10000));
      EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "signal " << signal;
      EXPECT_EQ(program.exitCode(), 0);
      const QByteArray err = program.readAllStandardError();
      if (changedOutside) {
        EXPECT_EQ(Read(ini), outside) << "signal " << signal;
        EXPECT_TRUE(err.contains("another program changed the file")) << err.constData();
      } else {
        // Saved anew: a new file took the old one's place.
        EXPECT_NE(Inode(ini), shown) << "signal " << signal;
        EXPECT_TRUE(Read(ini).contains("\r\nKeeperRemain=0,00\r\n"));
      }
    }
  }
}

// Nobody may be there to answer a box when the system asks the program to end (a logout): the
// box is closed and the program ends as the close would, without waiting for a person.
TEST(Process, ATerminationClosesABoxThatWaitsForAnAnswer) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString exe = CopyProgramInto(dir);
  ASSERT_FALSE(exe.isEmpty());
  const QString ini = dir.filePath(QStringLiteral("mypelm.ini"));
  // UTF-16 text: the start says in a box that it cannot read the file.
  const QByteArray unreadable("\xFF\xFE[\0C\0]\0\r\0\n\0", 12);
  Write(ini, unreadable);

  OffscreenProgram running(exe, {});
  QProcess& program = running.Process();
  ASSERT_TRUE(program.waitForStarted());
  // The lock comes after the program took over the signals, before the window and its box.
  const QString lock = dir.filePath(QStringLiteral(".mypelm.ini.lock"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(lock); }, 10000));
  running.Signal(SIGTERM);
  ASSERT_TRUE(program.waitForFinished(5000)) << "still waiting for the box's answer";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(Read(ini), unreadable);
}

// One file, one window: a second start on a file that a running copy has open is refused (its
// box taken away by a termination here), the first copy's saves stay, and the file is free
// again once the first copy has ended, however it ended.
TEST(Process, ASecondWindowOnTheSameFileIsRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString exe = CopyProgramInto(dir);
  ASSERT_FALSE(exe.isEmpty());
  const QString ini = dir.filePath(QStringLiteral("mypelm.ini"));

  auto first = std::make_unique<OffscreenProgram>(exe, QStringList{});
  ASSERT_TRUE(first->Process().waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Read(ini).contains("KeeperRemain=0,00"); }, 10000));
  const QByteArray saved = Read(ini);
  const ino_t firstSave = Inode(ini);

  // The same file by another way: a link to it.
  ASSERT_TRUE(QFile::link(ini, dir.filePath(QStringLiteral("alias.ini"))));
  for (const QStringList& arguments :
       {QStringList{}, QStringList{QStringLiteral("--file"), dir.filePath("alias.ini")}}) {
    OffscreenProgram second(exe, arguments);
    QProcess& program = second.Process();
    ASSERT_TRUE(program.waitForStarted());
    QByteArray err;
    const QByteArray expected =
        "mypelm: " + QFile::encodeName(arguments.isEmpty() ? ini : arguments[1]) +
        " is already open in another myPELM window (if it is not, remove " +
        QFile::encodeName(dir.filePath(QStringLiteral(".mypelm.ini.lock"))) + ")\n";
    // No event loop here: wait on the process itself.
    QElapsedTimer waited;
    waited.start();
    while (!err.contains(expected) && !waited.hasExpired(10000)) {
      program.waitForReadyRead(100);
      err += program.readAllStandardError();
    }
    EXPECT_TRUE(err.contains(expected)) << err.constData();
    second.Signal(SIGTERM);
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(Read(ini), saved);
    EXPECT_EQ(Inode(ini), firstSave);  // the refused start wrote nothing
  }

  // The first window was never disturbed: its save at the end runs.
  first->Signal(SIGTERM);
  ASSERT_TRUE(first->Process().waitForFinished(10000));
  EXPECT_EQ(first->Process().exitCode(), 0);
  EXPECT_FALSE(first->Process().readAllStandardError().contains("myPELM:"));
  EXPECT_NE(Inode(ini), firstSave);

  // Free again, after a normal end and after a kill that left the lock file behind.
  for (const bool kill : {true, false}) {
    OffscreenProgram next(exe, {});
    ASSERT_TRUE(next.Process().waitForStarted());
    const ino_t before = Inode(ini);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Inode(ini) != before; }, 10000)) << kill;
    next.Signal(kill ? SIGKILL : SIGTERM);
    ASSERT_TRUE(next.Process().waitForFinished(10000));
  }
}

struct Finished {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

Finished RunToEnd(const QString& exe, const QStringList& arguments,
                  const QProcessEnvironment& env) {
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(exe, arguments);
  Finished result;
  if (!program.waitForFinished(10000) || program.exitStatus() != QProcess::NormalExit) {
    program.kill();
    program.waitForFinished();
    return result;
  }
  result.exitCode = program.exitCode();
  result.out = program.readAllStandardOutput();
  result.err = program.readAllStandardError();
  return result;
}

// --help and --version answer without a display (a window would abort the program here), a bad
// option gives the usage and 2; none of them writes anything.
TEST(Process, OptionsAnswerWithoutAWindow) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString exe = CopyProgramInto(dir);
  ASSERT_FALSE(exe.isEmpty());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

  const Finished help = RunToEnd(exe, {QStringLiteral("--help")}, env);
  EXPECT_EQ(help.exitCode, 0) << help.err.constData();
  EXPECT_TRUE(help.out.startsWith("Usage: mypelm [options]\n")) << help.out.constData();
  EXPECT_TRUE(help.out.contains("Portfolio file (beside the program): " +
                                QFile::encodeName(dir.filePath(QStringLiteral("mypelm.ini")))))
      << help.out.constData();

  const Finished version = RunToEnd(exe, {QStringLiteral("--version")}, env);
  EXPECT_EQ(version.exitCode, 0) << version.err.constData();
  EXPECT_TRUE(version.out.startsWith("mypelm 0.")) << version.out.constData();

  const Finished bad = RunToEnd(exe, {QStringLiteral("--bogus")}, env);
  EXPECT_EQ(bad.exitCode, 2) << bad.err.constData();
  EXPECT_TRUE(bad.out.isEmpty());
  EXPECT_TRUE(bad.err.startsWith("mypelm: Unknown option 'bogus'.\n")) << bad.err.constData();
  EXPECT_TRUE(bad.err.contains("Usage: mypelm [options]"));

  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("mypelm")});
}

// --file keeps the portfolio where it says, not beside the program.
TEST(Process, FileOptionKeepsThePortfolioThere) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("mine")));
  const QString exe = CopyProgramInto(dir);
  ASSERT_FALSE(exe.isEmpty());
  const QString chosen = dir.filePath(QStringLiteral("mine/p.ini"));

  OffscreenProgram running(exe, {QStringLiteral("--file"), chosen});
  QProcess& program = running.Process();
  ASSERT_TRUE(program.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Read(chosen).contains("KeeperRemain=0,00"); }, 10000));
  running.Signal(SIGTERM);
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("mypelm.ini"))));
}

// The messages follow the user's language: Russian under a Russian locale, English otherwise.
TEST(Process, MessagesFollowTheLocale) {
  struct Case {
    const char* locale;
    QByteArray message;
  };
  const Case cases[] = {{"ru_RU.UTF-8", "mypelm: Не удалось записать в "},
                        {"C", "mypelm: Unable to write to "},
                        {"en_GB.UTF-8", "mypelm: Unable to write to "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = CopyProgramInto(dir);
    ASSERT_FALSE(exe.isEmpty());
    // No folder to keep the file in: the program says so on the terminal, then in a box.
    const QString chosen = dir.filePath(QStringLiteral("missing/p.ini"));
    QProcessEnvironment locale;
    locale.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.locale));
    locale.insert(QStringLiteral("LANGUAGE"), QString());
    OffscreenProgram running(exe, {QStringLiteral("--file"), chosen}, locale);
    QProcess& program = running.Process();
    ASSERT_TRUE(program.waitForStarted());
    // No event loop here: wait on the pipe itself, for the program's own line.
    program.setReadChannel(QProcess::StandardError);
    QByteArray err;
    const auto ownLine = [&] {
      const qsizetype at = err.indexOf("mypelm: ");
      return at >= 0 && err.indexOf('\n', at) > at;
    };
    while (!ownLine() && program.waitForReadyRead(10000)) err += program.readAllStandardError();
    ASSERT_TRUE(ownLine()) << err.constData();
    err = err.mid(err.indexOf("mypelm: "));
    EXPECT_TRUE(err.startsWith(c.message + QFile::encodeName(chosen))) << err.constData();
  }
}

// Plugins come from Qt's own folders: those the program looks up never come from beside it,
// where a dropped library would be loaded. (Qt's platform and style lookups, made while its
// application object is built, add that folder themselves and are out of the program's reach.)
TEST(Process, PluginsAreNotLookedForBesideTheProgram) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString exe = CopyProgramInto(dir);
  ASSERT_FALSE(exe.isEmpty());
  const QString own = QDir(dir.path()).canonicalPath();
  const QStringList kinds = {QStringLiteral("accessiblebridge"), QStringLiteral("accessible"),
                             QStringLiteral("imageformats")};
  for (const QString& kind : kinds) {
    ASSERT_TRUE(QDir(own).mkpath(kind));
    Write(own + u'/' + kind + QStringLiteral("/libplanted.so"), "not a plugin");
  }
  QProcessEnvironment debug;
  debug.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
  OffscreenProgram running(exe, {}, debug);
  QProcess& program = running.Process();
  ASSERT_TRUE(program.waitForStarted());
  // The window is up once the start has written the file.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Read(dir.filePath(QStringLiteral("mypelm.ini"))).contains("KeeperRemain"); },
      10000));
  running.Signal(SIGTERM);
  ASSERT_TRUE(program.waitForFinished(10000));
  const QByteArray lookups = program.readAllStandardError();
  ASSERT_TRUE(lookups.contains("checking directory path")) << "Qt said nothing of its lookups";
  for (const QString& kind : kinds) {
    const QByteArray folder = '"' + QFile::encodeName(own + u'/' + kind) + '"';
    EXPECT_FALSE(lookups.contains(folder)) << folder.constData();
  }
}

// Printing loads nothing from the program's folder, the folder above it or the working folder,
// where others may put a library (a portable copy directly under /tmp has /tmp above it). Real
// print support plugins and libraries wait in each, under every name a loader could look for.
TEST(Process, PrintingLoadsNothingFromTheFoldersAroundTheProgram) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString top = QDir(root.path()).canonicalPath();
  const QString bin = top + QStringLiteral("/bin");
  const QString work = top + QStringLiteral("/work");
  ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(work));
  const QString exe = bin + QStringLiteral("/mypelm");
  ASSERT_TRUE(QFile::copy(QStringLiteral(PELM_PRINT_PROBE), exe));
  const QDir qtPlugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                       QStringLiteral("/printsupport"));
  const QStringList plugins = qtPlugins.entryList({QStringLiteral("*.so")}, QDir::Files);
  ASSERT_FALSE(plugins.isEmpty()) << qtPlugins.path().toStdString();
  const QString printSupport =
      QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6PrintSupport.so.6");
  for (const QString& folder : {bin, top, work}) {
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/printsupport")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/lib/mypelm")));
    for (const QString& plugin : plugins) {
      ASSERT_TRUE(QFile::copy(qtPlugins.filePath(plugin),
                              folder + QStringLiteral("/printsupport/") + plugin));
    }
    ASSERT_TRUE(QFile::copy(qtPlugins.filePath(plugins[0]),
                            folder + QStringLiteral("/lib/mypelm/libmypelm_print.so")));
    ASSERT_TRUE(QFile::copy(printSupport, folder + QStringLiteral("/libQt6PrintSupport.so.6")));
  }

  QProcess probe;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
  probe.setProcessEnvironment(env);
  probe.setWorkingDirectory(work);
  probe.start(exe, {});
  ASSERT_TRUE(probe.waitForFinished(30000));
  const QByteArray err = probe.readAllStandardError();
  ASSERT_EQ(probe.exitCode(), 0) << err.right(2000).constData();
  const QStringList mapped =
      QString::fromLocal8Bit(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  // The print did reach the print support, from Qt's own folders.
  EXPECT_TRUE(mapped.filter(QStringLiteral("libQt6PrintSupport")).size() == 1)
      << mapped.join(u'\n').toStdString();
  for (const QString& file : mapped) {
    EXPECT_TRUE(file == exe || !file.startsWith(top + u'/')) << file.toStdString();
  }
  // Nor was any of those folders looked in while printing.
  const QByteArray printing = err.mid(err.indexOf("printing\n"));
  ASSERT_TRUE(printing.contains("printsupport")) << "Qt said nothing of its print lookups";
  EXPECT_FALSE(printing.contains('"' + QFile::encodeName(top))) << printing.constData();
}

}  // namespace

// The real program as a process: what only a whole run shows.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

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
  OffscreenProgram(const QString& exe, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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

// A termination request closes the window the normal way: the save at the end runs and the
// program ends with 0.
TEST(Process, TerminationSignalsSaveBeforeEnding) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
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

    // Someone changes the file behind the program's back; the save at the end writes the
    // program's own portfolio over it.
    Write(ini, "[Instruments]\r\n0name=changed outside\r\n");
    running.Signal(signal);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "signal " << signal;
    EXPECT_EQ(program.exitCode(), 0);
    const QByteArray saved = Read(ini);
    EXPECT_TRUE(saved.contains("\r\n0name=\x97\r\n")) << "signal " << signal;
    EXPECT_TRUE(saved.contains("\r\nKeeperRemain=0,00\r\n"));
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

}  // namespace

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

// A termination request closes the window the normal way: the save at the end runs and the
// program ends with 0.
TEST(Process, TerminationSignalsSaveBeforeEnding) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = dir.filePath(QStringLiteral("mypelm"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PELM_EXECUTABLE), exe));
    const QString ini = dir.filePath(QStringLiteral("mypelm.ini"));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(exe, {});
    ASSERT_TRUE(program.waitForStarted());
    // The save at show creates the file.
    QTRY_VERIFY_WITH_TIMEOUT(Read(ini).contains("KeeperRemain=0,00"), 10000);

    // Someone changes the file behind the program's back; the save at the end writes the
    // program's own portfolio over it.
    Write(ini, "[Instruments]\r\n0name=changed outside\r\n");
    ::kill(static_cast<pid_t>(program.processId()), signal);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "signal " << signal;
    EXPECT_EQ(program.exitCode(), 0);
    const QByteArray saved = Read(ini);
    EXPECT_TRUE(saved.contains("\r\n0name=\x97\r\n")) << "signal " << signal;
    EXPECT_TRUE(saved.contains("\r\nKeeperRemain=0,00\r\n"));
  }
}

}  // namespace

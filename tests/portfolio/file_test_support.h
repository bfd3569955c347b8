#pragma once

// Small file helpers shared by the portfolio file tests.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstring>
#include <functional>
#include <ostream>

#include "portfolio/errors.h"
#include "print_to.h"

namespace pelm::filetest {

inline const QString kFixtures = QStringLiteral(PELM_TEST_DATA_DIR "/fixtures/");

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Everything in a folder, hidden files included.
inline QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs `save` and expects it to fail with exactly `message`.
inline void ExpectError(const std::function<void()>& save, const QString& message) {
  try {
    save();
    ADD_FAILURE() << "no error, expected " << message.toStdString();
  } catch (const PelmError& e) {
    EXPECT_EQ(e.Message().toStdString(), message.toStdString());
  }
}

// The write error: its first line names the file, its second gives the system's reason.
inline QString WriteErrorText(const QString& path, int error) {
  return "Unable to write to " + path + u'\n' + QString::fromLocal8Bit(std::strerror(error));
}

inline void ExpectWriteError(const std::function<void()>& save, const QString& path, int error) {
  ExpectError(save, WriteErrorText(path, error));
}

// Runs `body` in a forked child and gives its exit code (128 + the signal when one ended it).
inline int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr int kSkip = 77;

}  // namespace pelm::filetest

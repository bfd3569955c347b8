#pragma once

// Shared by the fuzz targets: the property check and a scratch file.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

// A broken property is a finding: say which and stop, so the fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

namespace pelm::fuzz {

// A file path in a folder of this process's own, in memory where the system has such a folder
// (the saves sync their files, which costs nothing there).
inline const QString& ScratchFile() {
  static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/pelm-fuzz-XXXXXX")
                                                     : QDir::tempPath() + "/pelm-fuzz-XXXXXX");
  static const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
  return path;
}

inline void WriteScratch(const QByteArray& bytes) {
  QFile file(ScratchFile());
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

inline QByteArray ReadScratch() {
  QFile file(ScratchFile());
  if (!file.open(QIODevice::ReadOnly)) std::abort();
  return file.readAll();
}

}  // namespace pelm::fuzz

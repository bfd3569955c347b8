// Reading files that are not what they seem, the memory a file costs, quoted texts, and the
// removal of interrupted saves' leftovers.

#include "portfolio/file_access.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "portfolio/errors.h"
#include "portfolio/file_test_support.h"
#include "portfolio/ini_file.h"
#include "portfolio/number_text.h"
#include "portfolio/portfolio_file.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pelm {
namespace {

using namespace filetest;

const QByteArray kPortfolio =
    "[Instruments]\r\n0name=Gazprom\r\n[Currency]\r\nKeeperRemain=5321,77\r\n";

QByteArray Utf16(const char16_t* text, bool bigEndian) {
  QByteArray bytes;
  for (const char16_t* c = text; *c; ++c) {
    const char high = char(*c >> 8);
    const char low = char(*c & 0xFF);
    bytes.append(bigEndian ? high : low);
    bytes.append(bigEndian ? low : high);
  }
  return bytes;
}

// What stands at a path, to see that nothing changed it.
QString Describe(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink()) return "link to " + info.symLinkTarget();
  if (info.isDir()) return "folder of " + QString::number(Entries(path).size());
  if (!info.isFile()) return "special";
  return "file " + QCryptographicHash::hash(ReadBytes(path), QCryptographicHash::Sha1).toHex();
}

TEST(UnreadableFile, IsReportedAtLoadAndNeverSavedOver) {
  const struct {
    const char* name;
    std::function<void(const QString&)> make;
    QString reason;
  } cases[] = {
      {"fifo", [](const QString& p) { ASSERT_EQ(mkfifo(QFile::encodeName(p), 0600), 0); },
       "it is not a regular file"},
      {"link to /dev/zero", [](const QString& p) { QFile::link("/dev/zero", p); },
       "it is not a regular file"},
      {"folder", [](const QString& p) { QDir().mkdir(p); }, "it is not a regular file"},
      {"link to itself", [](const QString& p) { QFile::link(p, p); },
       "Too many levels of symbolic links"},
      {"UTF-16 with a byte-order mark",
       [](const QString& p) { WriteBytes(p, "\xFF\xFE" + Utf16(u"[Instruments]\r\n", false)); },
       "it is UTF-16 text, not code page 1251"},
      {"UTF-16 big-endian without one",
       [](const QString& p) { WriteBytes(p, Utf16(u"[Currency]\r\nDelimiter=.\r\n", true)); },
       "it is UTF-16 text, not code page 1251"},
      {"larger than the cap",
       [](const QString& p) {
         WriteBytes(p, kPortfolio);
         ASSERT_TRUE(QFile::resize(p, kMaxFileSize + 1));
       },
       "it is larger than 16 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("mypelm.ini");
    c.make(path);
    const QString before = Describe(path);

    // A load that blocked would hang the test: try it where a timer can end it.
    ASSERT_EQ(InChild([&] {
                alarm(5);
                Portfolio probe;
                try {
                  LoadPortfolio(probe, path);
                } catch (const PelmError&) {
                }
                return 0;
              }),
              0);

    QElapsedTimer timer;
    timer.start();
    Portfolio portfolio;
    ExpectError(
        [&] { LoadPortfolio(portfolio, path); },
        "Unable to read " + path + ": " + c.reason + ". Changes will not be saved to this file");
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(portfolio.UnreadFile, path);
    EXPECT_EQ(portfolio.PelmGrid.Cell(Pelm::Name, 0), QStringLiteral("—"));
    EXPECT_EQ(portfolio.KeeperRemain, "0,00");

    for (int attempt = 0; attempt < 2; ++attempt) {
      ExpectError([&] { SavePortfolio(portfolio, path); },
                  "Changes were not written to " + path + ": the file could not be read at start");
    }
    EXPECT_EQ(Describe(path), before);
    EXPECT_EQ(Entries(dir.path()), QStringList{"mypelm.ini"});
  }
}

TEST(ReadFileBounded, TextThatOnlyLooksOddStillReads) {
  const struct {
    const char* name;
    QByteArray bytes;
    QString value;
  } cases[] = {
      {"a stray NUL", QByteArray("[S]\r\nk=a\0b\r\n", 12), QStringLiteral("a") + QChar(0) + "b"},
      {"starts with \xD1\x8F\xD1\x8E", "\xFF\xFE;\r\n[S]\r\nk=v\r\n", "v"},
      {"empty", "", "<default>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("p.ini");
    WriteBytes(path, c.bytes);
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadFailure(), "");
    EXPECT_EQ(ini.ReadString("S", "k", "<default>"), c.value);
  }
}

TEST(ReadFileBounded, AFileOfExactlyTheCapIsRead) {
  QTemporaryDir dir;
  const QString path = dir.filePath("p.ini");
  WriteBytes(path, "[S]\r\nk=v\r\n");
  ASSERT_TRUE(QFile::resize(path, kMaxFileSize));
  const FileContents contents = ReadFileBounded(path);
  EXPECT_EQ(contents.status, FileContents::Read) << contents.reason.toStdString();
  EXPECT_EQ(contents.data.size(), kMaxFileSize);
  EXPECT_EQ(ReadFileBounded(dir.filePath("absent.ini")).status, FileContents::Missing);
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// Names from a, b, ... z9, aa0...: as short as names can be, so that a file is nearly all index.
QByteArray ShortName(int n) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray name;
  do {
    name.append(kChars[n % 36]);
    n /= 36;
  } while (n > 0);
  return name;
}

// Small blocks and the large ones malloc maps on their own.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

TEST(IniMemory, TinySectionsAndKeysCostAFewBytesPerByte) {
  const struct {
    const char* name;
    std::function<QByteArray(int)> line;
  } cases[] = {
      {"sections", [](int i) { return "[" + ShortName(i) + "]\n"; }},
      {"sections with a key", [](int i) { return "[" + ShortName(i) + "]\nk=\n"; }},
      {"keys", [](int i) { return ShortName(i) + "=\n"; }},
      {"one section again and again", [](int) { return QByteArray("[a]\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("tiny.ini");
    QByteArray bytes = "[S]\n";
    for (int i = 0; bytes.size() < 2'000'000; ++i) bytes += c.line(i);
    WriteBytes(path, bytes);
    const size_t before = HeapInUse();
    const IniFile ini(path);
    const size_t used = HeapInUse() - before;
    EXPECT_EQ(ini.ReadString("S", "-", "none"), "none");
    EXPECT_LE(double(used) / double(bytes.size()), 12.0) << used << " bytes";
  }
}
#endif

TEST(ConvertError, QuotesAtMostAFewHundredCharacters) {
  const QString tail = QStringLiteral("' is not a valid floating point value");
  const struct {
    QString text;
    QString quoted;
  } cases[] = {
      {"abc", "abc"},
      {QString(kQuotedTextLimit, u'x'), QString(kQuotedTextLimit, u'x')},
      {QString(kQuotedTextLimit + 1, u'x'), QString(kQuotedTextLimit, u'x') + u'…'},
      {QString(10'000'000, u'7') + u'x', QString(kQuotedTextLimit, u'7') + u'…'},
      // A character of two UTF-16 units is kept whole or not at all.
      {QString(kQuotedTextLimit - 2, u'x') + QStringLiteral("😀"),
       QString(kQuotedTextLimit - 2, u'x') + QStringLiteral("😀")},
      {QString(kQuotedTextLimit - 1, u'x') + QStringLiteral("😀"),
       QString(kQuotedTextLimit - 1, u'x') + u'…'},
  };
  const NumberTexts texts;
  for (const auto& c : cases) {
    ExpectError([&] { texts.ParseNumber(c.text); }, u'\'' + c.quoted + tail);
  }
}

TEST(SaveLeftovers, OnlyOurInterruptedSavesAreRemoved) {
  // A process id that is surely not running: a child that has ended.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const QString dead = QString::number(gone);
  const QString alive = QString::number(getpid());

  QTemporaryDir dir;
  const QString path = dir.filePath("mypelm.ini");
  WriteBytes(path, kPortfolio);
  const struct {
    QString name;
    bool removed;
    bool folder = false;
    bool link = false;
  } cases[] = {
      {".mypelm.ini~pelm-save-" + dead + "-a1b2c3", true},
      {".mypelm.ini~pelm-save-" + dead + "-zzzzzz", true},
      {".mypelm.ini~pelm-save-" + alive + "-a1b2c3", false},  // a save that may be running
      {".mypelm.ini~pelm-save-" + dead + "-a1b2c", false},
      {".mypelm.ini~pelm-save-" + dead + "-a1b2c3d", false},
      {".mypelm.ini~pelm-save-" + dead + "-A1B2C3", false},
      {".mypelm.ini~pelm-save-0" + dead + "-a1b2c3", false},
      {".other.ini~pelm-save-" + dead + "-a1b2c3", false},
      {"mypelm.ini~pelm-save-" + dead + "-a1b2c3", false},
      {"mypelm.ini.a1B2c3", false},  // what other save code leaves
      {".mypelm.ini~pelm-save-" + dead + "-f0ld3r", false, true},
      {".mypelm.ini~pelm-save-" + dead + "-l1nk00", false, false, true},
  };
  for (const auto& c : cases) {
    if (c.folder) {
      ASSERT_TRUE(QDir(dir.path()).mkdir(c.name));
    } else if (c.link) {
      ASSERT_TRUE(QFile::link(path, dir.filePath(c.name)));
    } else {
      WriteBytes(dir.filePath(c.name), "[Instruments]\r\n0na");
    }
  }
  RemoveSaveLeftovers(path);
  for (const auto& c : cases) {
    EXPECT_EQ(
        QFileInfo::exists(dir.filePath(c.name)) || QFileInfo(dir.filePath(c.name)).isSymLink(),
        !c.removed)
        << c.name.toStdString();
  }
  EXPECT_EQ(ReadBytes(path), kPortfolio);
}

TEST(SaveLeftovers, AreLookedForBesideTheFileTheLinkLeadsTo) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
  const QString real = dir.filePath("real/data.ini");
  WriteBytes(real, kPortfolio);
  ASSERT_TRUE(QFile::link(real, dir.filePath("mypelm.ini")));
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const QString leftover =
      dir.filePath(QStringLiteral("real/.data.ini~pelm-save-%1-abcdef").arg(gone));
  WriteBytes(leftover, "[Ins");
  RemoveSaveLeftovers(dir.filePath("mypelm.ini"));
  EXPECT_FALSE(QFileInfo::exists(leftover));
  EXPECT_EQ(ReadBytes(real), kPortfolio);
}

}  // namespace
}  // namespace pelm

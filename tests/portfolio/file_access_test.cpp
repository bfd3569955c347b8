// Reading files that are not what they seem, the memory a file costs, quoted texts, and the
// removal of interrupted saves' leftovers.

#include "portfolio/file_access.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "portfolio/errors.h"
#include "portfolio/file_calls.h"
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

// Serves both as a file that loads and as the bytes that must still be there after a refused save,
// so tests compare it byte for byte.
const QByteArray kPortfolio =
    "[Instruments]\r\n0name=Gazprom\r\n[Currency]\r\nKeeperRemain=5321,77\r\n";

// Adds no byte-order mark; a caller that wants one puts it in front. The "[" (0x5B) becomes 5B 00,
// or 00 5B when big-endian.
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
  // Links come first because isDir and isFile look at what the link leads to, which would hide a
  // link replaced by a plain file.
  if (info.isSymLink()) return "link to " + info.symLinkTarget();
  if (info.isDir()) return "folder of " + QString::number(Entries(path).size());
  // A FIFO must not be opened here: reading one that has no writer would block the test.
  if (!info.isFile()) return "special";
  return "file " + QCryptographicHash::hash(ReadBytes(path), QCryptographicHash::Sha1).toHex();
}

TEST(UnreadableFile, IsReportedAtLoadAndNeverSavedOver) {
  // Each `make` puts one unreadable thing at the path, and `reason` is the part of the message
  // that differs. The first four fail by what stands there, the others by their contents or size.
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
         // Growing the file by resize puts it one byte over the cap without building 16 MB in
         // memory; AFileOfExactlyTheCapIsRead checks the other side of that limit.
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
                // The default action of SIGALRM ends the child, so a load stuck on the FIFO costs
                // five seconds and fails the assertion instead of stalling the run.
                alarm(5);
                Portfolio probe;
                try {
                  LoadPortfolio(probe, path);
                } catch (const PelmError&) {
                }
                // A refused load counts as success here: the child only shows that the call
                // returns. The message is checked below, in this process.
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
    // A failed load still leaves a portfolio to work with, filled with defaults, and remembers the
    // path, by which later saves are refused.
    EXPECT_EQ(portfolio.UnreadFile, path);
    EXPECT_EQ(portfolio.PelmGrid.Cell(Pelm::Name, 0), QStringLiteral("—"));
    EXPECT_EQ(portfolio.KeeperRemain, "0,00");

    // The second attempt shows that a refused save does not clear the mark and let the next one
    // through.
    for (int attempt = 0; attempt < 2; ++attempt) {
      ExpectError([&] { SavePortfolio(portfolio, path); },
                  "Changes were not written to " + path + ": the file could not be read at start");
    }
    EXPECT_EQ(Describe(path), before);
    // A refused save must not leave a temporary file beside the original either.
    EXPECT_EQ(Entries(dir.path()), QStringList{"mypelm.ini"});
  }
}

// Another path to the file that could not be read is the same file: no save goes through it,
// even once the file reads again (its contents were never seen).
TEST(UnreadableFile, IsNotSavedOverByAnotherPathToIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
  ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
  const QString path = dir.filePath("real/mypelm.ini");
  WriteBytes(path, "\xFF\xFE" + Utf16(u"[Instruments]\r\n", false));
  Portfolio portfolio;
  // The failed load is what marks the file as unread; the rest of the test depends on that mark
  // staying in `portfolio`.
  EXPECT_THROW(LoadPortfolio(portfolio, path), PelmError);
  WriteBytes(path, kPortfolio);  // the same file, readable now
  const struct {
    const char* name;
    QString alias;
  } cases[] = {
      {"a hard link in another folder", dir.filePath("other/hard.ini")},
      {"through a link to its folder", dir.filePath("linked/mypelm.ini")},
  };
  // A hard link is a second name for the same inode, with no link to resolve, so comparing paths,
  // even resolved ones, cannot reveal it.
  ASSERT_EQ(
      ::link(QFile::encodeName(path).constData(), QFile::encodeName(cases[0].alias).constData()),
      0);
  ASSERT_TRUE(QFile::link(dir.filePath("real"), dir.filePath("linked")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectError([&] { SavePortfolio(portfolio, c.alias); },
                "Changes were not written to " + c.alias + ": the file could not be read at start");
    // The file is readable by now, so a save that tried reading it again would go ahead and
    // replace contents the portfolio never took in.
    EXPECT_EQ(ReadBytes(c.alias), kPortfolio);
    // A save that renames a new file into place would give the alias an inode of its own, even if
    // the bytes were equal.
    EXPECT_EQ(IdentityOf(c.alias).inode, IdentityOf(path).inode) << "still the same file";
  }
}

TEST(ReadFileBounded, TextThatOnlyLooksOddStillReads) {
  // The NUL case passes its length, 12, because the array would otherwise end at the NUL. The
  // second starts with the bytes of a UTF-16 mark, which are also two letters in code page 1251,
  // so the mark alone must not decide. An empty file reads without failure and gives the default.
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

// A save that would grow the file past what a start reads keeps the old file and says why.
TEST(SaveSize, AFileTheProgramWouldNotReadBackIsNeverWritten) {
  QTemporaryDir dir;
  const QString path = dir.filePath("mypelm.ini");
  WriteBytes(path, kPortfolio);
  Portfolio portfolio;
  LoadPortfolio(portfolio, path);
  // The two notes of room / 2 characters take one byte each per character and leave 20,000 bytes
  // for the rest of the file.
  const qsizetype room = kMaxFileSize - 20'000;  // the keys and other cells take less than that
  portfolio.PelmGrid.SetCell(Pelm::Note, 0, QString(room / 2, u'n'));
  portfolio.PelmGrid.SetCell(Pelm::Note, 1, QString(room / 2, u'n'));
  SavePortfolio(portfolio, path);  // just under the limit: written, and read back
  EXPECT_EQ(ReadFileBounded(path).status, FileContents::Read);
  // Taken after the save that succeeded, so the last check shows that the refused one left the
  // newer contents in place, not the first ones.
  const QByteArray underCap = ReadBytes(path);
  // The notes now come to kMaxFileSize - 20,000 + 30,000, which is 10,000 bytes over the cap
  // before any keys are counted.
  portfolio.PelmGrid.SetCell(Pelm::Note, 2, QString(30'000, u'n'));
  ExpectError([&] { SavePortfolio(portfolio, path); },
              "Changes were not written to " + path +
                  ": it would be larger than 16 MB, more than the program reads back");
  EXPECT_EQ(ReadBytes(path), underCap);
}

TEST(ReadFileBounded, AFileOfExactlyTheCapIsRead) {
  QTemporaryDir dir;
  const QString path = dir.filePath("p.ini");
  WriteBytes(path, "[S]\r\nk=v\r\n");
  // The added bytes are zeros. The file must still count as read: neither its size, exactly at the
  // limit, nor the run of NULs may turn it down.
  ASSERT_TRUE(QFile::resize(path, kMaxFileSize));
  const FileContents contents = ReadFileBounded(path);
  EXPECT_EQ(contents.status, FileContents::Read) << contents.reason.toStdString();
  EXPECT_EQ(contents.data.size(), kMaxFileSize);
  // An absent file has a status of its own, apart from files that are there and cannot be read.
  EXPECT_EQ(ReadFileBounded(dir.filePath("absent.ini")).status, FileContents::Missing);
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// Names from a, b, ... z9, aa0...: as short as names can be, so that a file is nearly all index.
QByteArray ShortName(int n) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray name;
  // The lowest digit comes first, and the loop runs once even for 0: 0 gives "a", 35 gives "9" and
  // 36 gives "ab". A longer name never ends in "a", so different numbers give different names.
  do {
    name.append(kChars[n % 36]);
    n /= 36;
  } while (n > 0);
  return name;
}

// Small blocks and the large ones malloc maps on their own.
size_t HeapInUse() {
  // These counts come from glibc's own allocator, which AddressSanitizer replaces; hence the
  // condition around this part.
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
    // The opening section gives the "keys" case a place for its keys and the lookup below a
    // section to search.
    QByteArray bytes = "[S]\n";
    for (int i = 0; bytes.size() < 2'000'000; ++i) bytes += c.line(i);
    WriteBytes(path, bytes);
    // Taken after the text is built and written, so the difference is the cost of the IniFile and
    // not of `bytes`.
    const size_t before = HeapInUse();
    const IniFile ini(path);
    const size_t used = HeapInUse() - before;
    // ShortName never makes a "-", so the key is absent in every case and the lookup has to fall
    // back to the default.
    EXPECT_EQ(ini.ReadString("S", "-", "none"), "none");
    // For the file of about 2 MB this allows some 24 MB, index and text together.
    EXPECT_LE(double(used) / double(bytes.size()), 12.0) << used << " bytes";
  }
}
#endif

TEST(ConvertError, QuotesAtMostAFewHundredCharacters) {
  const QString tail = QStringLiteral("' is not a valid floating point value");
  // The cases count UTF-16 units. With kQuotedTextLimit - 2 letters the emoji's two units just
  // fit. With one letter more they would end at kQuotedTextLimit + 1, and a cut at the limit would
  // leave half a character, so the quote stops one unit earlier. The ellipsis comes on top of the
  // limit.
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

// Holds the lock a saving process holds on its temporary file, for as long as it lives.
class HeldLock {
 public:
  // A flock lock belongs to the open file description, not to the process. The cleanup opens the
  // file anew, so it meets this lock even though the same process holds it. Opening for reading is
  // enough for an exclusive lock.
  explicit HeldLock(const QString& path)
      : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  // Closing the only descriptor releases the lock, so the object has to live until the cleanup has
  // run.
  ~HeldLock() { ::close(fd_); }

 private:
  int fd_;
};

// The file must exist already. Writing to it afterwards would make it new again, so the age is set
// last.
void SetAge(const QString& path, qint64 seconds) {
  const struct timeval back = {std::time(nullptr) - seconds, 0};
  const struct timeval times[2] = {back, back};
  ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

TEST(SaveLeftovers, OnlyUnlockedTemporaryFilesOfOurExactNameAreRemoved) {
  QTemporaryDir dir;
  const QString path = dir.filePath("mypelm.ini");
  WriteBytes(path, kPortfolio);
  const QString alive = QString::number(getpid());
  enum Kind { File, Locked, Folder, Link };
  // A leftover is a dot, the file's name, "~pelm-save-", a process number, "-" and six lower-case
  // letters or digits. The number has no leading zero and at most ten digits: 4294967295 passes,
  // 42949672950 does not. A name with a line feed at its end must not match, as it would where a
  // pattern's end also matches before a final line feed.
  const struct {
    QString name;
    bool removed;
    Kind kind = File;
  } cases[] = {
      {".mypelm.ini~pelm-save-99999-a1b2c3", true},
      {".mypelm.ini~pelm-save-" + alive + "-zzzzzz", true},  // no save holds it
      // Another copy mid-save, whatever its process id means here (another machine, a container).
      {".mypelm.ini~pelm-save-99999-l0cked", false, Locked},
      {".mypelm.ini~pelm-save-99999-abcdef\n", false},  // a user's file that only looks alike
      {".mypelm.ini~pelm-save-99999-abcdef\nx", false},
      {".mypelm.ini~pelm-save-99999-a1b2c", false},
      {".mypelm.ini~pelm-save-99999-a1b2c3d", false},
      {".mypelm.ini~pelm-save-99999-A1B2C3", false},
      {".mypelm.ini~pelm-save-099999-a1b2c3", false},
      {".mypelm.ini~pelm-save-4294967295-a1b2c3", true},  // the longest process number
      {".mypelm.ini~pelm-save-42949672950-a1b2c3", false},
      {".mypelm.ini~pelm-save--a1b2c3", false},
      {".mypelm.ini~pelm-save-99999_a1b2c3", false},
      {".mypelm.ini~pelm-save-99999-a1b-c3", false},
      {".other.ini~pelm-save-99999-a1b2c3", false},
      {"mypelm.ini~pelm-save-99999-a1b2c3", false},
      {".xmypelm.ini~pelm-save-99999-a1b2c3", false},
      {"mypelm.ini.a1B2c3", false},  // what other save code leaves
      {".mypelm.ini~pelm-save-99999-f0ld3r", false, Folder},
      {".mypelm.ini~pelm-save-99999-l1nk00", false, Link},
  };
  // Held by pointer because the vector may reallocate: a copied HeldLock would share the
  // descriptor, and destroying the old one would close it and drop the lock.
  std::vector<std::unique_ptr<HeldLock>> locks;
  for (const auto& c : cases) {
    if (c.kind == Folder) {
      ASSERT_TRUE(QDir(dir.path()).mkdir(c.name));
    } else if (c.kind == Link) {
      // The link leads to the portfolio itself, so a cleanup that followed it would hit the file
      // compared at the end of the test.
      ASSERT_TRUE(QFile::link(path, dir.filePath(c.name)));
    } else {
      WriteBytes(dir.filePath(c.name), "[Instruments]\r\n0na");
      if (c.kind == Locked) locks.push_back(std::make_unique<HeldLock>(dir.filePath(c.name)));
    }
  }
  RemoveSaveLeftovers(path);
  for (const auto& c : cases) {
    // exists() follows links and is false for one that leads nowhere, so isSymLink() is asked as
    // well.
    EXPECT_EQ(
        QFileInfo::exists(dir.filePath(c.name)) || QFileInfo(dir.filePath(c.name)).isSymLink(),
        !c.removed)
        << c.name.toStdString();
  }
  EXPECT_EQ(ReadBytes(path), kPortfolio);
}

TEST(SaveLeftovers, OfSnapshotsAreRemovedWhateverTheirNames) {
  QTemporaryDir dir;
  // Brackets, and the asterisk below, have a meaning in wildcard filters; a name used as a filter
  // unescaped would match other files or not its own.
  const QString snapshot = "Shortcut 2026-12-17 [10-30].ini";
  // The second leftover belongs to a snapshot that is not in the folder: the cleanup of a whole
  // folder goes by the form of the name and needs no owner beside it.
  const QStringList removed = {"." + snapshot + "~pelm-save-4242-abc123",
                               ".Shortcut 2026-12-18 [*].ini~pelm-save-4242-abc123"};
  // The last name has nothing between the dot and the "~", so it is no file's leftover.
  const QStringList kept = {snapshot, "." + snapshot + "~pelm-save-4242-abc123\n",
                            ".~pelm-save-4242-abc123"};
  for (const QString& name : removed + kept) WriteBytes(dir.filePath(name), "[Ins");
  RemoveSaveLeftoversIn(dir.path());
  for (const QString& name : removed)
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
  for (const QString& name : kept)
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
  // One file's own leftovers, with brackets in its name.
  WriteBytes(dir.filePath(removed[0]), "[Ins");
  RemoveSaveLeftovers(dir.filePath(snapshot));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(removed[0])));
}

TEST(SaveLeftovers, WithoutLocksOnlyOldOnesGo) {
  QTemporaryDir dir;
  const QString path = dir.filePath("mypelm.ini");
  const QString old = dir.filePath(".mypelm.ini~pelm-save-4242-o1d000");
  const QString recent = dir.filePath(".mypelm.ini~pelm-save-4242-n3w000");
  WriteBytes(old, "[Ins");
  WriteBytes(recent, "[Ins");
  // One minute to either side of the limit, so that the time the test itself takes cannot move a
  // file across it.
  SetAge(old, kLeftoverAgeSeconds + 60);
  SetAge(recent, kLeftoverAgeSeconds - 60);
  // Stands in for a file system without locks. With no lock to tell whether a save is running, age
  // decides: the recent file may belong to one and stays.
  fileCalls.flock = [](int, int) {
    errno = ENOLCK;
    return -1;
  };
  RemoveSaveLeftovers(path);
  // The table of calls is shared by the tests of this program, so it is put back before the
  // checks, which may touch files too.
  fileCalls = RealFileCalls();
  EXPECT_FALSE(QFileInfo::exists(old));
  EXPECT_TRUE(QFileInfo::exists(recent));
}

// Another copy of the program starting while this one saves must not take its temporary file.
TEST(SaveLeftovers, ASaveInProgressIsNotOne) {
  QTemporaryDir dir;
  // Static because the replacement below captures nothing, as a lambda must to convert to a plain
  // function pointer, and could not reach a local.
  static QString path;
  path = dir.filePath("mypelm.ini");
  WriteBytes(path, kPortfolio);
  // The cleanup runs from inside the save, when the temporary file exists and is not yet renamed.
  // If it were taken for a leftover, the save would lose the file it is about to put in place.
  fileCalls.write = [](int fd, const void* buffer, size_t size) {
    RemoveSaveLeftovers(path);
    return RealFileCalls().write(fd, buffer, size);
  };
  EXPECT_NO_THROW(WriteFileDurably(path, "[Currency]\r\nKeeperRemain=1\r\n"));
  fileCalls = RealFileCalls();
  EXPECT_EQ(ReadBytes(path), "[Currency]\r\nKeeperRemain=1\r\n");
  EXPECT_EQ(Entries(dir.path()), QStringList{"mypelm.ini"});
}

// The temporary name is cut to fit where the file's own name is near the system's limit.
TEST(SaveLeftovers, ALongFileNameStillSavesAndItsLeftoversAreKnown) {
  QTemporaryDir dir;
  // Each "п" takes two bytes in UTF-8, so 125 of them and "x.ini" make 250 + 5 = 255 bytes, the
  // whole of NAME_MAX, with no room for the dot and the suffix.
  const QString name = QString(125, u'п') + "x.ini";
  const QString path = dir.filePath(name);
  ASSERT_EQ(QFile::encodeName(name).size(), NAME_MAX);
  EXPECT_NO_THROW(WriteFileDurably(path, kPortfolio));
  EXPECT_EQ(ReadBytes(path), kPortfolio);
  // What an interrupted save of it leaves.
  fileCalls.rename = [](const char*, const char*) {
    // The save fails at its last step, with the temporary file complete.
    errno = EIO;
    return -1;
  };
  // Pretending to delete keeps the failed save from tidying up after itself, just as a killed
  // process could not.
  fileCalls.unlink = [](const char*) { return 0; };
  EXPECT_THROW(WriteFileDurably(path, "[Ins"), PelmError);
  fileCalls = RealFileCalls();
  // The portfolio and one leftover. Without this count the final check would also pass if nothing
  // had been left to remove.
  ASSERT_EQ(Entries(dir.path()).size(), 2);
  // The leftover no longer carries the full name, so the cleanup has to shorten the name in the
  // same way as the save did to know it.
  RemoveSaveLeftovers(path);
  EXPECT_EQ(Entries(dir.path()), QStringList{name});
}

TEST(SaveLeftovers, AreLookedForBesideTheFileTheLinkLeadsTo) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
  const QString real = dir.filePath("real/data.ini");
  WriteBytes(real, kPortfolio);
  ASSERT_TRUE(QFile::link(real, dir.filePath("mypelm.ini")));
  // Lies beside the link's target and is named after it, "data.ini", not after the link that the
  // program is given.
  const QString leftover = dir.filePath("real/.data.ini~pelm-save-4242-abcdef");
  WriteBytes(leftover, "[Ins");
  RemoveSaveLeftovers(dir.filePath("mypelm.ini"));
  EXPECT_FALSE(QFileInfo::exists(leftover));
  EXPECT_EQ(ReadBytes(real), kPortfolio);
}

// Nothing but a regular file is ever replaced: a FIFO, a folder, whatever a link leads to.
TEST(WriteFileDurably, TakesThePlaceOfRegularFilesOnly) {
  const struct {
    const char* name;
    std::function<void(const QString&)> make;
  } cases[] = {
      {"fifo", [](const QString& p) { ASSERT_EQ(mkfifo(QFile::encodeName(p), 0600), 0); }},
      {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }},
      {"link to a fifo",
       [](const QString& p) {
         // The FIFO gets a name of its own next to the path, so the listing taken before the write
         // covers both it and the link.
         ASSERT_EQ(mkfifo(QFile::encodeName(p + ".fifo"), 0600), 0);
         ASSERT_TRUE(QFile::link(p + ".fifo", p));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("report.csv");
    c.make(path);
    // Taken before the attempt: the type, link target or number of entries must be the same
    // afterwards, and the listing shows that no temporary file stayed.
    const QString before = Describe(path);
    const QStringList entries = Entries(dir.path());
    ExpectError([&] { WriteFileDurably(path, kPortfolio); },
                "Unable to write to " + path + "\nit is not a regular file");
    EXPECT_EQ(Describe(path), before);
    EXPECT_EQ(Entries(dir.path()), entries);
  }
}

// Makes `link` lead to `target` as the user `uid` would: in a child that became that user.
void LinkAs(uid_t uid, const QString& target, const QString& link) {
  ASSERT_EQ(InChild([&] {
              // Groups go first and the user last, since a process that has given up root may no
              // longer change its groups. The results 1 and 2 tell a failed change of user from a
              // failed link.
              if (uid != ::geteuid() &&
                  (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
                   ::setresuid(uid, uid, uid) != 0)) {
                return 1;
              }
              return ::symlink(QFile::encodeName(target).constData(),
                               QFile::encodeName(link).constData()) == 0
                         ? 0
                         : 2;
            }),
            0)
      << link.toStdString();
}

// A link in a sticky folder that every user may write is followed only when it is this user's or
// the folder owner's: anyone may have planted another there to turn a write onto one of our
// files. The system refuses such links itself only where it is set to.
TEST(PlantedLink, IsFollowedOnlyWhenTheSystemWouldFollowIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  constexpr uid_t kOther = 65534;
  QTemporaryDir dir;
  const QByteArray root = QFile::encodeName(dir.path());
  ASSERT_EQ(::chmod(root.constData(), 0755), 0);  // the other user reaches the folders in it
  // The three folders differ from each other in one respect: "shared" is sticky and root's,
  // "theirs" is sticky but owned by the other user, and "open" is writable by everyone without the
  // sticky bit.
  const struct {
    const char* name;
    mode_t mode;
    uid_t owner;
  } folders[] = {{"shared", 01777, 0}, {"theirs", 01777, kOther}, {"open", 0777, 0}};
  for (const auto& f : folders) {
    const QByteArray folder = root + '/' + f.name;
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    // mkdir would cut the mode by the umask, so the full mode is set in a step of its own.
    ASSERT_EQ(::chmod(folder.constData(), f.mode), 0);
    ASSERT_EQ(::chown(folder.constData(), f.owner, f.owner), 0);
  }
  ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
  const QString target = dir.filePath("real/victim.ini");
  // The target does not exist yet, which symlink allows; the loop below writes it before each
  // case.
  LinkAs(kOther, target, dir.filePath("shared/other.ini"));
  LinkAs(0, target, dir.filePath("shared/mine.ini"));
  LinkAs(kOther, target, dir.filePath("theirs/other.ini"));
  LinkAs(kOther, target, dir.filePath("open/other.ini"));
  LinkAs(kOther, dir.filePath("real"), dir.filePath("shared/folder"));
  // The user's own link leads to another user's, so every link on the way has to be judged, not
  // just the first.
  LinkAs(0, dir.filePath("shared/other.ini"), dir.filePath("real/chain.ini"));

  const struct {
    const char* name;
    QString path;
    // The link that must be named as the obstacle, or empty where the path is to be followed. It
    // can differ from `path`: for a file under a linked folder it is the folder's link, and for
    // the chain it is the second link.
    QString planted;
  } cases[] = {
      {"another user's, in a shared folder", dir.filePath("shared/other.ini"),
       dir.filePath("shared/other.ini")},
      {"this user's", dir.filePath("shared/mine.ini"), {}},
      {"the folder owner's", dir.filePath("theirs/other.ini"), {}},
      {"in a folder that is not sticky", dir.filePath("open/other.ini"), {}},
      {"a folder on the way", dir.filePath("shared/folder/victim.ini"),
       dir.filePath("shared/folder")},
      {"reached through an own link", dir.filePath("real/chain.ini"),
       dir.filePath("shared/other.ini")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written afresh because the cases that are followed overwrite it.
    WriteBytes(target, kPortfolio);
    EXPECT_EQ(PlantedLink(c.path), c.planted);
    if (c.planted.isEmpty()) {
      WriteFileDurably(c.path, "[Currency]\r\n");
      // Reading the target and not the path shows that the write went through the link instead of
      // replacing it.
      EXPECT_EQ(ReadBytes(target), "[Currency]\r\n");
      continue;
    }
    const QString reason = "the link " + c.planted +
                           " lies in a folder every user may write and belongs to another user: "
                           "it is not followed";
    ExpectError([&] { WriteFileDurably(c.path, "[Currency]\r\n"); },
                "Unable to write to " + c.path + u'\n' + reason);
    Portfolio portfolio;
    ExpectError(
        [&] { LoadPortfolio(portfolio, c.path); },
        "Unable to read " + c.path + ": " + reason + ". Changes will not be saved to this file");
    // The refused load has marked the portfolio, so the save fails as one over an unread file.
    EXPECT_THROW(SavePortfolio(portfolio, c.path), UnreadFileError);
    EXPECT_EQ(ReadBytes(target), kPortfolio);
    // The target's folder holds just what was there before: no temporary file was made beside the
    // target.
    EXPECT_EQ(Entries(dir.filePath("real")), (QStringList{"chain.ini", "victim.ini"}));
  }
}

}  // namespace
}  // namespace pelm

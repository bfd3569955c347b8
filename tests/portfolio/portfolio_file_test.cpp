/*
 * Checks how a Portfolio travels between memory and its ini file. LoadPortfolio fills the grids,
 * the texts and the remaining money from the file, with defaults for missing keys; SavePortfolio
 * writes the typed cells and totals back among the lines already there. A load also ties the
 * portfolio to the state of the file it read, and a later save to that path throws
 * ChangedFileError if the disk no longer matches. AcceptFileOnDisk, given the identity carried by
 * that error, lets the next save through. Each test that writes works in its own temporary
 * directory.
 */
#include "portfolio/portfolio_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "portfolio/errors.h"
#include "portfolio/file_test_support.h"
#include "portfolio/ini_file.h"

namespace pelm {
namespace {

using namespace filetest;

const QString kEmDash = QStringLiteral("—");

// The extension starts at the last dot of the file name: "my.pelm.bin" loses ".bin" alone, and the
// dot in the directory "my.pelm" doesn't count. A trailing dot is an empty extension and is
// replaced too.
TEST(IniPath, ReplacesOnlyTheExtensionOfTheFileName) {
  const struct {
    const char* executable;
    const char* ini;
  } cases[] = {
      {"/opt/pelm/mypelm.exe", "/opt/pelm/mypelm.ini"},
      {"/opt/pelm/mypelm", "/opt/pelm/mypelm.ini"},
      {"/opt/my.pelm/mypelm", "/opt/my.pelm/mypelm.ini"},
      {"/opt/pelm/my.pelm.bin", "/opt/pelm/my.pelm.ini"},
      {"/opt/pelm/mypelm.", "/opt/pelm/mypelm.ini"},
      {"mypelm.exe", "mypelm.ini"},
  };
  for (const auto& c : cases) EXPECT_EQ(IniPathFor(c.executable), c.ini) << c.executable;
}

// What a key that is not in the file loads as, column by column.
struct Fallback {
  // A pointer to member lets a static table name a grid before any Portfolio exists;
  // `portfolio.*f.grid` picks it later.
  const TextTable Portfolio::*grid;
  int column;
  QString text;  // "0.00" stands for the zero amount of the file's Delimiter
};

const Fallback kFallbacks[] = {
    {&Portfolio::PelmGrid, Pelm::Name, kEmDash},
    {&Portfolio::PelmGrid, Pelm::Number, "0"},
    {&Portfolio::PelmGrid, Pelm::BuyFirst, "0.00"},
    {&Portfolio::PelmGrid, Pelm::BuyCurrent, "0.00"},
    {&Portfolio::PelmGrid, Pelm::SellCurrent, "0.00"},
    {&Portfolio::PelmGrid, Pelm::DividendWait, "0.00"},
    {&Portfolio::PelmGrid, Pelm::Note, "примечание"},
    {&Portfolio::DividentsGrid, Dividents::Name, kEmDash},
    {&Portfolio::DividentsGrid, Dividents::Amount, "0.00"},
    {&Portfolio::DividentsGrid, Dividents::Date, "01-01-02"},
};

// A file that doesn't exist loads like one without the keys, and no error is raised. Without a
// Delimiter key the comma applies, so the zero amounts read "0,00"; with a point they read "0.00".
TEST(LoadPortfolio, MissingKeysTakeTheirDefaults) {
  const struct {
    const char* name;
    const char* file;  // nullptr: no file at all
    QString zero;
  } cases[] = {
      {"no file", nullptr, "0,00"},
      {"no Delimiter", "[Currency]\r\nOther=.\r\n", "0,00"},
      {"comma", "[Currency]\r\nDelimiter=,\r\n", "0,00"},
      {"point", "[Currency]\r\nDelimiter=.\r\n", "0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("pelm.ini");
    if (c.file) WriteBytes(path, c.file);
    Portfolio portfolio;
    LoadPortfolio(portfolio, path);

    EXPECT_EQ(portfolio.Texts.ZeroText(), c.zero);
    EXPECT_EQ(portfolio.KeeperRemain, c.zero);
    for (const Fallback& f : kFallbacks) {
      const TextTable& grid = portfolio.*f.grid;
      const QString expected = f.text == "0.00" ? c.zero : f.text;
      for (int row = 0; row < grid.RowCount(); ++row) {
        EXPECT_EQ(grid.Cell(f.column, row), expected) << "column " << f.column << " row " << row;
      }
    }
    // The columns with no key in the file. Loading leaves them empty rather than giving them a
    // zero amount.
    for (const int derived : {5, 6, 7, 8, 9, 11, 12}) {
      for (int row = 0; row < Pelm::kRows; ++row) {
        EXPECT_TRUE(portfolio.PelmGrid.Cell(derived, row).isEmpty());
      }
    }
  }
}

// Loading checks nothing: "abc" stays in the number column, and "1,5" keeps its comma although the
// Delimiter is a point. A key with an empty value counts as present, so Note in row 11 is empty,
// while row 10, without a key, takes the default.
TEST(LoadPortfolio, PresentKeysAreTakenUnchanged) {
  Portfolio portfolio;
  LoadPortfolio(portfolio, kFixtures + "partial.ini");
  EXPECT_EQ(portfolio.Texts.Delimiter(), ".");
  EXPECT_EQ(portfolio.KeeperRemain, "12.5 руб");
  const struct {
    const TextTable Portfolio::*grid;
    int column;
    int row;
    QString text;
  } cases[] = {
      {&Portfolio::PelmGrid, Pelm::Name, 0, "Газпром"},
      {&Portfolio::PelmGrid, Pelm::Number, 0, "abc"},
      {&Portfolio::PelmGrid, Pelm::BuyFirst, 0, "0.00"},
      {&Portfolio::PelmGrid, Pelm::DividendWait, 3, "1,5"},
      {&Portfolio::PelmGrid, Pelm::Note, 11, ""},
      {&Portfolio::PelmGrid, Pelm::Note, 10, "примечание"},
      {&Portfolio::DividentsGrid, Dividents::Date, 63, "31-12-99"},
      {&Portfolio::DividentsGrid, Dividents::Amount, 0, ""},
      {&Portfolio::DividentsGrid, Dividents::Amount, 1, "0.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((portfolio.*c.grid).Cell(c.column, c.row), c.text)
        << "column " << c.column << " row " << c.row;
  }
}

TEST(SavePortfolio, FileWrittenFromNothing) {
  QTemporaryDir dir;
  Portfolio portfolio;
  LoadPortfolio(portfolio, dir.filePath("absent.ini"));
  for (int row = 0; row < Pelm::kRows; ++row) {
    // A marker in a derived column: if saving wrote that column, the file would differ from the
    // fixture.
    portfolio.PelmGrid.SetCell(Pelm::PriceFirst, row, "derived");
  }
  portfolio.Totals.FullTotalCurrency = "100,00";
  portfolio.Totals.TotalDividents = "5,00";
  const QString path = dir.filePath("new.ini");
  SavePortfolio(portfolio, path);
  EXPECT_EQ(ReadBytes(path), ReadBytes(kFixtures + "from_nothing.ini"));
  // Hidden files are listed as well, so a temporary file left behind by the save would show up. It
  // also proves that loading "absent.ini" did not create it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"new.ini"});
}

// Each cell holds its own column and row, "1/1" or "d2/63", so a value that lands under the wrong
// key or in the wrong cell can be told from the right one.
TEST(SavePortfolio, EveryTypedCellGoesToItsKeyAndComesBack) {
  Portfolio saved;
  for (int row = 0; row < Pelm::kRows; ++row) {
    for (int column = 0; column < Pelm::kColumns; ++column) {
      saved.PelmGrid.SetCell(column, row, QStringLiteral("%1/%2").arg(column).arg(row));
    }
  }
  for (int row = 0; row < Dividents::kRows; ++row) {
    for (int column = 0; column < Dividents::kColumns; ++column) {
      saved.DividentsGrid.SetCell(column, row, QStringLiteral("d%1/%2").arg(column).arg(row));
    }
  }
  saved.KeeperRemain = "wallet";
  saved.Totals.FullTotalCurrency = "full";
  saved.Totals.TotalDividents = "dividends";

  QTemporaryDir dir;
  const QString path = dir.filePath("cells.ini");
  SavePortfolio(saved, path);

  // Reads the keys by name instead of through LoadPortfolio; a wrong key used alike by load and
  // save would otherwise cancel out.
  const IniFile ini(path);
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } keys[] = {
      {"Instruments", "0name", "0/0"},           {"Instruments", "1number", "1/1"},
      {"Instruments", "2buyfirst", "2/2"},       {"Instruments", "3buycurrent", "3/3"},
      {"Instruments", "4sellcurrent", "4/4"},    {"Instruments", "10dividents wait", "10/10"},
      {"Instruments", "11note", "13/11"},        {"Dividents", "0name", "d0/0"},
      {"Dividents", "7divident", "d1/7"},        {"Dividents", "63date", "d2/63"},
      {"Currency", "FullTotalCurrency", "full"}, {"Currency", "TotalDividents", "dividends"},
      {"Currency", "KeeperRemain", "wallet"},
  };
  for (const auto& k : keys) {
    EXPECT_EQ(ini.ReadString(k.section, k.key, "<missing>"), k.value) << k.key;
  }
  EXPECT_FALSE(ReadBytes(path).contains("=5/")) << "derived column written";
  // Saving adds no Delimiter key of its own; one that is already in the file stays, as the
  // existing-file test shows.
  EXPECT_FALSE(ReadBytes(path).contains("Delimiter"));

  Portfolio loaded;
  LoadPortfolio(loaded, path);
  EXPECT_EQ(loaded.KeeperRemain, "wallet");
  for (int row = 0; row < Pelm::kRows; ++row) {
    for (int column = 0; column < Pelm::kColumns; ++column) {
      const bool typed =
          column <= Pelm::SellCurrent || column == Pelm::DividendWait || column == Pelm::Note;
      EXPECT_EQ(loaded.PelmGrid.Cell(column, row),
                typed ? saved.PelmGrid.Cell(column, row) : QString())
          << "column " << column << " row " << row;
    }
  }
  for (int row = 0; row < Dividents::kRows; ++row) {
    for (int column = 0; column < Dividents::kColumns; ++column) {
      EXPECT_EQ(loaded.DividentsGrid.Cell(column, row), saved.DividentsGrid.Cell(column, row));
    }
  }
}

// An emptied cell has to be written as a key with an empty value. If the key were left out, the
// next load would bring the default back, as it does for the untouched Name in row 3.
TEST(SavePortfolio, EmptiedTextCellsComeBackEmpty) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pelm.ini");
  Portfolio saved;
  LoadPortfolio(saved, path);
  saved.PelmGrid.SetCell(Pelm::Name, 2, "");
  saved.PelmGrid.SetCell(Pelm::Note, 5, "");
  saved.DividentsGrid.SetCell(Dividents::Name, 9, "");
  saved.DividentsGrid.SetCell(Dividents::Date, 40, "");
  SavePortfolio(saved, path);

  Portfolio loaded;
  LoadPortfolio(loaded, path);
  EXPECT_EQ(loaded.PelmGrid.Cell(Pelm::Name, 2), "");
  EXPECT_EQ(loaded.PelmGrid.Cell(Pelm::Note, 5), "");
  EXPECT_EQ(loaded.DividentsGrid.Cell(Dividents::Name, 9), "");
  EXPECT_EQ(loaded.DividentsGrid.Cell(Dividents::Date, 40), "");
  EXPECT_EQ(loaded.PelmGrid.Cell(Pelm::Name, 3), kEmDash);
}

// Values are replaced in place and unknown lines, comments and sections survive. Keys match
// without regard to case, so "0Name" keeps its spelling. New keys go to the end of their section,
// which puts FullTotalCurrency after Comment, and the missing section [Dividents] is added at the
// end of the file.
TEST(SavePortfolio, ExistingFileKeepsItsLinesAndOrder) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pelm.ini");
  const QByteArray original = ReadBytes(kFixtures + "existing.ini");
  WriteBytes(path, original);
  Portfolio portfolio;
  LoadPortfolio(portfolio, path);
  EXPECT_EQ(portfolio.PelmGrid.Cell(Pelm::Name, 0), "Old name");
  portfolio.PelmGrid.SetCell(Pelm::Name, 0, "New name");
  portfolio.Totals.FullTotalCurrency = "F";
  portfolio.Totals.TotalDividents = "T";
  SavePortfolio(portfolio, path);

  const QByteArray saved = ReadBytes(path);
  EXPECT_TRUE(
      saved.startsWith("; written by hand\r\n"
                       "[Currency]\r\n"
                       "Delimiter=.\r\n"
                       "KeeperRemain=7.00\r\n"
                       "Comment=kept\r\n"
                       "FullTotalCurrency=F\r\n"
                       "TotalDividents=T\r\n"
                       "[Instruments]\r\n"
                       "0Name=New name\r\n"
                       "12name=beyond the table\r\n"
                       "0number=0\r\n"
                       "0buyfirst=0.00\r\n"))
      << saved.left(300).toStdString();
  // The row that "12name" begins is a row of the table: its other keys follow the last one.
  EXPECT_TRUE(
      saved.contains("11note=\xEF\xF0\xE8\xEC\xE5\xF7\xE0\xED\xE8\xE5\r\n"
                     "12number=0\r\n12buyfirst=0.00\r\n12buycurrent=0.00\r\n"
                     "12sellcurrent=0.00\r\n12dividents wait=0.00\r\n"
                     "12note=\xEF\xF0\xE8\xEC\xE5\xF7\xE0\xED\xE8\xE5\r\n"
                     "[Extra]\r\n"
                     "anything=kept too\r\n"
                     "[Dividents]\r\n"
                     "0name=\x97\r\n"));
  EXPECT_TRUE(saved.endsWith("63date=01-01-02\r\n"));

  // A second save of the same portfolio changes nothing.
  SavePortfolio(portfolio, path);
  // Keys added by the first save must be found by the second; otherwise they would be appended
  // again.
  EXPECT_EQ(ReadBytes(path), saved);
}

// The directory "Shortcuts" doesn't exist and saving doesn't create it, so the write fails with
// ENOENT. The empty listing shows that no directory or temporary file stays behind.
TEST(SavePortfolio, FailedSaveThrowsAndCreatesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Shortcuts/17-12-2024 10-00.ini");
  Portfolio portfolio;
  ExpectWriteError([&] { SavePortfolio(portfolio, path); }, path, ENOENT);
  EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// Puts back the access and modification times `path` had at `before`.
void PutTimesBack(const QString& path, const struct stat& before) {
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  // ASSERT_EQ returns from this helper alone. The failure is recorded, but the calling test goes
  // on.
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

struct stat StatOf(const QString& path) {
  struct stat info {};
  // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value. If
  // stat fails, the zeroed struct is returned.
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  return info;
}

// Another program (or another window) changes the file between this run's load and its save.
TEST(SavePortfolio, AFileChangedByOthersIsNotWrittenOverUntilAccepted) {
  const QByteArray ours = "[Currency]\r\nKeeperRemain=1,00\r\n";
  const QByteArray theirs = "[Currency]\r\nKeeperRemain=2,00\r\n";  // the same size
  const struct {
    const char* change;
    std::function<void(const QString& path, QTemporaryDir& dir)> apply;
  } cases[] = {
      {"rewritten in place",
       [&](const QString& path, QTemporaryDir&) { WriteBytes(path, theirs); }},
      {"replaced, same size and time",
       [&](const QString& path, QTemporaryDir& dir) {
         // Only the file itself differs: a copy with one digit changed, renamed over it.
         const QString other = dir.filePath("other");
         // By the time this runs the two saves below have already put 3,00 in the file, so that is
         // the text to replace. One digit for another keeps the size the same.
         WriteBytes(other, ReadBytes(path).replace("KeeperRemain=3,00", "KeeperRemain=9,00"));
         // Has to come after the write, which would set new times, and before the rename, which
         // leaves the modification time as it is.
         PutTimesBack(other, StatOf(path));
         ASSERT_EQ(
             ::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
             0);
       }},
      // What a file system that keeps times to two seconds (a USB stick's) shows of a write of
      // the same size within them: the same file, size and times. Only the bytes differ.
      {"rewritten in place, same size and time",
       [&](const QString& path, QTemporaryDir&) {
         // Taken before the write, since writing changes the times that are to be put back.
         const struct stat before = StatOf(path);
         WriteBytes(path, ReadBytes(path).replace("KeeperRemain=3,00", "KeeperRemain=9,00"));
         PutTimesBack(path, before);
       }},
      {"removed", [](const QString& path, QTemporaryDir&) { QFile::remove(path); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    QTemporaryDir dir;
    const QString path = dir.filePath("mypelm.ini");
    WriteBytes(path, ours);
    Portfolio portfolio;
    LoadPortfolio(portfolio, path);
    portfolio.KeeperRemain = "3,00";
    SavePortfolio(portfolio, path);  // our own saves never stand in the way of the next one
    SavePortfolio(portfolio, path);
    c.apply(path, dir);
    const QByteArray onDisk = ReadBytes(path);
    portfolio.KeeperRemain = "4,00";
    EXPECT_THROW(SavePortfolio(portfolio, path), ChangedFileError);
    EXPECT_EQ(ReadBytes(path), onDisk);
    // A snapshot is another file: it is written, and the check of the own file stays.
    SavePortfolio(portfolio, dir.filePath("snapshot.ini"));
    // The second refusal shows that neither the first one nor the snapshot made the portfolio
    // accept the changed file. The identity has to come from the error, because that is the state
    // the user would be asked about.
    FileIdentity found;
    try {
      SavePortfolio(portfolio, path);
      ADD_FAILURE() << "saved over the changed file";
    } catch (const ChangedFileError& error) {
      found = error.Found();
    }
    AcceptFileOnDisk(portfolio, found);
    SavePortfolio(portfolio, path);
    EXPECT_TRUE(ReadBytes(path).contains("KeeperRemain=4,00"));
  }
}

// "Write mine" writes over the file the user was asked about, not over a later change.
TEST(SavePortfolio, AcceptingAChangedFileTakesOnlyTheChangeAskedAbout) {
  QTemporaryDir dir;
  const QString path = dir.filePath("mypelm.ini");
  Portfolio portfolio;
  LoadPortfolio(portfolio, path);
  WriteBytes(path, "[Currency]\r\nKeeperRemain=2,00\r\n");
  FileIdentity found;
  try {
    SavePortfolio(portfolio, path);
  } catch (const ChangedFileError& error) {
    found = error.Found();
  }
  // The file was absent at load and is there at the save, so the identity in the error must say
  // that it exists.
  ASSERT_TRUE(found.exists);
  WriteBytes(path, "[Currency]\r\nKeeperRemain=5,00\r\n");
  // Accepting records one state of the file; it doesn't switch the check off. `found` describes
  // the text with 2,00, the disk now holds 5,00, and so the next save is refused again.
  AcceptFileOnDisk(portfolio, found);
  EXPECT_THROW(SavePortfolio(portfolio, path), ChangedFileError);
  EXPECT_EQ(ReadBytes(path), "[Currency]\r\nKeeperRemain=5,00\r\n");
}

// Absence is remembered like any other state: a file that appears after such a load counts as
// changed, and its content stays.
TEST(SavePortfolio, AFileCreatedByOthersAfterAStartWithoutOneIsNotWrittenOver) {
  QTemporaryDir dir;
  const QString path = dir.filePath("mypelm.ini");
  Portfolio portfolio;
  LoadPortfolio(portfolio, path);
  WriteBytes(path, "[Currency]\r\nKeeperRemain=2,00\r\n");
  EXPECT_THROW(SavePortfolio(portfolio, path), ChangedFileError);
  EXPECT_EQ(ReadBytes(path), "[Currency]\r\nKeeperRemain=2,00\r\n");
}

}  // namespace
}  // namespace pelm

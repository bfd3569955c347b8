/*
 * Checks how a folder of dated snapshot files becomes a series of totals over time.
 * ReadSnapshotHistory takes the time from a file's name and the figures from the portfolio inside,
 * and gives either a sample or a skipped entry with its reason, both oldest first. The figures
 * must equal those of ExactFullTotalCurrency and ExactTotalDividents, and CurrentSample gives the
 * same pair for a portfolio already in memory. The tests work in temporary folders, and those that
 * change process-wide state, the file calls or TZ, put it back for the tests after them.
 */
#include "valuation/history.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <future>
#include <map>
#include <numeric>
#include <thread>
#include <vector>

#include "portfolio/errors.h"
#include "portfolio/file_calls.h"
#include "portfolio/portfolio_file.h"
#include "valuation/exact_totals.h"
#include "valuation/recalculation.h"

// Stands outside pelm because GoogleTest finds PrintTo by argument lookup, in the namespace of
// QString itself, the global one.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace pelm {
namespace {

// The macro has to expand to a string literal, as the compiler joins it to the text after it.
const QString kFixtures = QStringLiteral(PELM_TEST_DATA_DIR "/snapshots");

// Snapshot names carry local time, so the expected moments are built in local time too.
QDateTime Local(int year, int month, int day, int hour, int minute) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// Returns void because the ASSERT macros leave the function with a bare return. A failure here
// marks the test as failed but does not stop the caller.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened gives a marker text, so it does not compare equal to an empty one.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every entry of a folder with its contents and modification time, to show nothing was written.
std::map<QString, std::pair<QByteArray, QDateTime>> FolderState(const QString& folder) {
  std::map<QString, std::pair<QByteArray, QDateTime>> state;
  // System adds what is neither file nor folder, such as pipes and broken links; without it those
  // entries would drop out of the comparison.
  QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    // Contents are read from regular files alone: opening the test's pipe for reading would block
    // here for good.
    state[info.fileName()] = {info.isFile() ? ReadFile(path) : QByteArray(), info.lastModified()};
  }
  return state;
}

// A portfolio as a missing file gives it, with the wallet, holdings and dividends filled in.
struct Typed {
  // The decimal separator for the texts that the recalculation writes. Typed figures may still use
  // a point beside a comma delimiter, as 1234.5 does in the first case below.
  const char* delimiter;
  const char* wallet;
  std::vector<std::pair<const char*, const char*>> holdings;  // units, buying price
  std::vector<const char*> dividends;
};

Portfolio Recalculated(const Typed& typed) {
  Portfolio portfolio;
  LoadPortfolio(portfolio, QStringLiteral("/nonexistent/mypelm.ini"));
  // Has to come before Recalculate, which writes the captions with these Texts: the same kind of
  // total reads 1,2346E7 with a comma and 1.2356E5 with a point.
  portfolio.Texts = NumberTexts(QString::fromLatin1(typed.delimiter));
  portfolio.KeeperRemain = QString::fromLatin1(typed.wallet);
  for (int row = 0; row < int(typed.holdings.size()); ++row) {
    portfolio.PelmGrid.SetCell(Pelm::Number, row, QString::fromLatin1(typed.holdings[row].first));
    portfolio.PelmGrid.SetCell(Pelm::BuyCurrent, row,
                               QString::fromLatin1(typed.holdings[row].second));
  }
  for (int row = 0; row < int(typed.dividends.size()); ++row) {
    portfolio.DividentsGrid.SetCell(Dividents::Amount, row,
                                    QString::fromLatin1(typed.dividends[row]));
  }
  Recalculate(portfolio);
  return portfolio;
}

// The numbers behind the totals' tooltips: the exact sums the captions round.
TEST(ExactTotals, AsNumbersAreWhatTheTooltipsShow) {
  struct Case {
    Typed typed;
    long double full;
    const char* fullCaption;
    const char* fullTooltip;
    long double dividends;
    const char* dividendsTooltip;
  };
  // In the first case 10 x 13 + 3 x 1234.5 = 3833.5, and the wallet's 15230,75 makes it 19064,25.
  // In the third the dividends pass 16777216, or 2^24, where a float no longer holds each whole
  // number and adding 1 would change nothing; the exact sum must still end in 8,10.
  const Case cases[] = {
      {{",", "15230,75", {{"10", "13"}, {"3", "1234.5"}}, {"1234,56", "100", "7.7"}},
       19064.25L,
       "19064",
       "19\u00A0064,25",
       1342.26L,
       "1\u00A0342,26"},
      // The holding enters exactly, 123456, where its cell shows 1.2346E5.
      {{".", "100,5", {{"2", "61728"}}, {}}, 123556.5L, "1.2356E5", "123,556.50", 0, "0.00"},
      // Every digit of the wallet and the dividends, where the captions keep five.
      {{",", "12345678,91", {}, {"0,1", "16777216", "1", "1"}},
       12345678.91L,
       "1,2346E7",
       "12\u00A0345\u00A0678,91",
       16777218.1L,
       "16\u00A0777\u00A0218,10"},
      {{",", "-50", {{"1", "20"}}, {"-3"}}, -30, "-30", "-30,00", -3, "-3,00"},
  };
  for (const Case& c : cases) {
    const Portfolio portfolio = Recalculated(c.typed);
    SCOPED_TRACE(c.fullTooltip);
    EXPECT_EQ(portfolio.Totals.FullTotalCurrency, QString::fromLatin1(c.fullCaption));
    const ExactTotals tooltips = ComputeExactTotals(portfolio);
    EXPECT_EQ(tooltips.FullTotalCurrency, QString::fromUtf8(c.fullTooltip));
    EXPECT_EQ(tooltips.TotalDividents, QString::fromUtf8(c.dividendsTooltip));
    // Near 12345678.91 neighbouring doubles lie further apart than 1e-9, so there both sides have
    // to round to the same double.
    EXPECT_NEAR(double(ExactFullTotalCurrency(portfolio)), double(c.full), 1e-9);
    EXPECT_NEAR(double(ExactTotalDividents(portfolio)), double(c.dividends), 1e-9);
  }
}

// Gives each test its own copy of the fixture snapshots, so that it can add, remove or break files
// without touching the originals. The fixtures alone yield two samples and one skipped file, and
// the counts in the tests build on that. The folder goes away with the QTemporaryDir.
class SnapshotFolder : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    for (const QString& name : QDir(kFixtures).entryList(QDir::Files)) {
      ASSERT_TRUE(QFile::copy(kFixtures + u'/' + name, Path(name)));
    }
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  // Lets the tests pass u"..." literals directly.
  QString Path(const char16_t* name) const { return Path(QString::fromUtf16(name)); }

  QTemporaryDir dir;
};

TEST_F(SnapshotFolder, EachSnapshotGivesTheRecalculatedSums) {
  // A good snapshot's bytes go under the wrong names, so nothing but the name can keep them out.
  // 2026-02-30 has the right form but is no date.
  const QByteArray good = ReadFile(Path(u"Shortcut 2026-01-05 [10-00].ini"));
  // Not snapshot names: left out, not counted.
  for (const char16_t* name :
       {u"Shortcut 2026-1-05 [10-00].ini", u"Shortcut 2026-02-30 [10-00].ini",
        u"Shortcut 2026-01-06 [10-00].ini.bak", u"mypelm.ini"}) {
    WriteFile(Path(name), good);
  }
  // Snapshot names on what is not a readable file: skipped and counted, never waited on.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Shortcut 2026-03-20 [08-00].ini")));
  // mkfifo takes the path as native bytes. A plain open of a pipe for reading waits until someone
  // opens it for writing, which nobody does here.
  const QByteArray fifo = QFile::encodeName(Path(u"Shortcut 2026-03-21 [08-00].ini"));
  ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
  // Taken after the last setup step, so that a difference at the end can come from the reading
  // alone.
  const auto before = FolderState(dir.path());

  // Runs on a thread of its own so that this one can notice a hang after ten seconds. The future's
  // destructor waits for that thread, so a stuck reader has to be released before the test can
  // end.
  auto reading = std::async(std::launch::async, [&] { return ReadSnapshotHistory(dir.path()); });
  if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "waits on the pipe";
    // Lets each open of the pipe through, so that the test ends.
    while (reading.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
      // With O_NONBLOCK the open fails at once while no reader waits, instead of blocking this
      // thread too. When one does wait, the open lets it through and the close gives it an end of
      // file.
      const int writer = open(fifo.constData(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) close(writer);
    }
  }
  const SnapshotHistory history = reading.get();

  struct Expected {
    QDateTime when;
    long double full;
    long double dividends;
  };
  const Expected expected[] = {
      {Local(2026, 1, 5, 10, 0), 19064.25L, 1342.26L},
      {Local(2026, 2, 2, 9, 30), 123556.5L, 0},  // 2 x 61728 exactly, plus 100.5
  };
  // Stops here on a wrong count, because the loop below indexes the samples by the expected table.
  ASSERT_EQ(history.Samples.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const HistorySample& sample = history.Samples[i];
    EXPECT_EQ(sample.When, expected[i].when);
    EXPECT_NEAR(double(sample.FullTotalCurrency), double(expected[i].full), 1e-9);
    EXPECT_NEAR(double(sample.TotalDividents), double(expected[i].dividends), 1e-9);
  }
  // The same figures as the program's own load and recalculation show.
  for (const HistorySample& sample : history.Samples) {
    Portfolio portfolio;
    // Rebuilds the file name from the sample's time, which also shows that the name and the time
    // convert both ways.
    const QString name =
        sample.When.toString(QStringLiteral("'Shortcut 'yyyy-MM-dd' ['hh-mm'].ini'"));
    LoadPortfolio(portfolio, Path(name));
    Recalculate(portfolio);
    // Compared without a tolerance: the history has to arrive at the very same long double as a
    // load and recalculation by hand.
    EXPECT_EQ(sample.FullTotalCurrency, ExactFullTotalCurrency(portfolio));
    EXPECT_EQ(sample.TotalDividents, ExactTotalDividents(portfolio));
    // Rounding the exact sum to five digits must give the caption, so the history and the window
    // cannot disagree.
    EXPECT_EQ(portfolio.Texts.GeneralText(sample.FullTotalCurrency, 5),
              portfolio.Totals.FullTotalCurrency);
    EXPECT_EQ(portfolio.Texts.GeneralText(sample.TotalDividents, 5),
              portfolio.Totals.TotalDividents);
  }
  // The fixture with the bad number, then the folder and the pipe made above, in the order of
  // their dates.
  ASSERT_EQ(history.Skipped.size(), 3u);
  EXPECT_EQ(history.Skipped[0].Name, QStringLiteral("Shortcut 2026-03-02 [18-45].ini"));
  EXPECT_EQ(history.Skipped[0].Reason,
            QStringLiteral("не пересчитывается: 'abc' is not a valid floating point value"));
  EXPECT_EQ(FolderState(dir.path()), before);
}

// Files named like snapshots that hold no portfolio are skipped, each with its reason; none
// becomes a point at zero.
TEST_F(SnapshotFolder, WhatHoldsNoPortfolioIsSkippedWithItsReason) {
  // Names from December 2025, earlier than the fixtures, so these entries take the first places in
  // both lists. The day is padded to two digits, as the name pattern demands.
  const auto name = [](int day) {
    return QStringLiteral("Shortcut 2025-12-%1 [10-00].ini").arg(day, 2, 10, QLatin1Char('0'));
  };
  const struct {
    // The last two entries give their lengths, 29 and 6, because a QByteArray built from a literal
    // alone would end at the first zero byte.
    QByteArray bytes;
    const char16_t* reason;
  } files[] = {
      {"", u"в файле нет данных портфеля"},
      {"garbage\r\nmore garbage=1\r\n", u"в файле нет данных портфеля"},
      {"[Other]\r\nKeeperRemain=5\r\n", u"в файле нет данных портфеля"},
      {QByteArray("[Currency]\r\nKeeperRemain=5\0\r\n", 29), u"это не текст"},
      {QByteArray("\xFF\xFE[\0C\0", 6), u"текст в UTF-16, а не в кодировке 1251"},
  };
  int day = 1;
  for (const auto& file : files) WriteFile(Path(name(day++)), file.bytes);
  // After the loop day is 6: the folder takes that name, the dangling link day 7 and the small
  // portfolio day 8.
  ASSERT_TRUE(QDir(dir.path()).mkdir(name(day)));
  ASSERT_TRUE(QFile::link(Path(u"nowhere.ini"), Path(name(day + 1))));
  // Holds one key a save writes: a portfolio, if a nearly empty one.
  WriteFile(Path(name(day + 2)), "[currency]\r\nkeeperremain=5\r\n");

  const SnapshotHistory history = ReadSnapshotHistory(dir.path());
  ASSERT_EQ(history.Samples.size(), 3u);
  // The lower-case section and key were read as KeeperRemain, and without holdings the 5 is the
  // whole total.
  EXPECT_EQ(history.Samples[0].FullTotalCurrency, 5);
  // The table's files, the folder and the link, plus the fixture that does not recalculate, which
  // comes last by date.
  ASSERT_EQ(history.Skipped.size(), std::size(files) + 3);
  for (size_t i = 0; i < std::size(files); ++i) {
    EXPECT_EQ(history.Skipped[i].Name, name(int(i) + 1));
    EXPECT_EQ(history.Skipped[i].Reason, QString::fromUtf16(files[i].reason)) << i;
  }
  EXPECT_EQ(history.Skipped[std::size(files)].Reason, QStringLiteral("это не обычный файл"));
  EXPECT_EQ(history.Skipped[std::size(files) + 1].Reason,
            QStringLiteral("ссылка ведёт к файлу, которого нет"));
}

// A snapshot removed between the listing and its reading.
TEST_F(SnapshotFolder, OneThatVanishesWhileReadIsSkipped) {
  // Static because the lambda below captures nothing and could not reach a local variable.
  static QByteArray vanishing;
  vanishing = QFile::encodeName(Path(u"Shortcut 2026-02-02 [09-30].ini"));
  fileCalls.open = [](const char* path, int flags, mode_t mode) {
    // Removes the file just before the real open, when the listing has already seen it. Other
    // paths pass through unchanged.
    if (vanishing == path) ::unlink(path);
    return RealFileCalls().open(path, flags, mode);
  };
  const SnapshotHistory history = ReadSnapshotHistory(dir.path());
  // Put back before the checks: a failing ASSERT leaves the test early, and the replaced open
  // would stay in place for later tests.
  fileCalls = RealFileCalls();
  EXPECT_EQ(history.Samples.size(), 1u);
  ASSERT_EQ(history.Skipped.size(), 2u);
  EXPECT_EQ(history.Skipped[0].Name, QStringLiteral("Shortcut 2026-02-02 [09-30].ini"));
  EXPECT_EQ(history.Skipped[0].Reason, QStringLiteral("файл исчез, пока снимки читались"));
}

TEST_F(SnapshotFolder, AStopAsksForNoMoreFiles) {
  // Set before the reading starts. Files not read because of a stop are not reported as skipped
  // either.
  const std::atomic<bool> stop{true};
  const SnapshotHistory history = ReadSnapshotHistory(dir.path(), &stop);
  EXPECT_TRUE(history.Samples.empty());
  EXPECT_TRUE(history.Skipped.empty());
}

TEST(SnapshotHistory, AMissingOrEmptyFolderHasNoSnapshots) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The second folder was never created; it must give an empty history just as the empty one does,
  // not an error.
  for (const QString& folder : {dir.path(), dir.filePath(QStringLiteral("Shortcuts"))}) {
    const SnapshotHistory history = ReadSnapshotHistory(folder);
    EXPECT_TRUE(history.Samples.empty());
    EXPECT_TRUE(history.Skipped.empty());
  }
}

// Enough files to be read on several threads: the samples still come oldest first, each with
// its own figures, and the first reason is still the oldest one.
TEST(SnapshotHistory, ManySnapshotsComeInTimeOrder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDateTime start = Local(2024, 1, 1, 9, 0);
  constexpr int kCount = 300;
  for (int i = 0; i < kCount; ++i) {
    // One file a day, with minutes that vary from 0 to 6. File 50 thus falls on 20 February at
    // 09:01, the name expected below.
    const QDateTime when = start.addSecs(qint64(i) * 86400 + 60 * (i % 7));
    const QString name = when.toString(QStringLiteral("'Shortcut 'yyyy-MM-dd' ['hh-mm'].ini'"));
    // Files 50, 147 and 244 get a count such as x50, which is not a number, so the skipped ones
    // lie scattered among the good.
    const QByteArray units = i % 97 == 50 ? QByteArray("x") + QByteArray::number(i) : "2";
    WriteFile(dir.filePath(name),
              "[Instruments]\r\n0number=" + units +
                  "\r\n0buycurrent=10\r\n[Dividents]\r\n0divident=" + QByteArray::number(i) +
                  "\r\n[Currency]\r\nKeeperRemain=" + QByteArray::number(i) + ",5\r\n");
  }
  const SnapshotHistory history = ReadSnapshotHistory(dir.path());
  ASSERT_EQ(history.Skipped.size(), 3u);  // 50, 147, 244
  EXPECT_EQ(history.Skipped[0].Name, QStringLiteral("Shortcut 2024-02-20 [09-01].ini"));
  EXPECT_EQ(history.Skipped[0].Reason,
            QStringLiteral("не пересчитывается: 'x50' is not a valid floating point value"));
  ASSERT_EQ(history.Samples.size(), size_t(kCount - 3));
  // k counts the samples while i counts the files; they drift apart by one at each skipped file.
  size_t k = 0;
  for (int i = 0; i < kCount; ++i) {
    if (i % 97 == 50) continue;
    const HistorySample& sample = history.Samples[k++];
    ASSERT_EQ(sample.When, start.addSecs(qint64(i) * 86400 + 60 * (i % 7))) << i;
    // 2 x 10 plus the wallet's i,5 is i + 20,5. Halves are exact in binary, so no tolerance is
    // needed.
    ASSERT_EQ(sample.FullTotalCurrency, i + 20.5L) << i;
    ASSERT_EQ(sample.TotalDividents, i) << i;
  }
}

// Snapshots taken or removed since the last showing, among others that are kept.
TEST(SnapshotHistory, SnapshotsAddedOrRemovedSinceTheLastShowingCount) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto path = [&](int day) {
    return dir.filePath(
        QStringLiteral("Shortcut 2024-03-%1 [09-00].ini").arg(day, 2, 10, QLatin1Char('0')));
  };
  // Reads the folder afresh on each call and gives the days in the order in which the samples
  // come.
  const auto days = [&] {
    std::vector<int> found;
    for (const HistorySample& sample : ReadSnapshotHistory(dir.path()).Samples)
      found.push_back(sample.When.date().day());
    return found;
  };
  // Asked twice here and after each change: a second showing of an unchanged folder must give what
  // the first gave.
  EXPECT_TRUE(days().empty());
  EXPECT_TRUE(days().empty());
  for (int day = 1; day <= 20; ++day)
    WriteFile(path(day), "[Currency]\r\nKeeperRemain=" + QByteArray::number(day) + "\r\n");
  std::vector<int> expected(20);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(days(), expected);
  EXPECT_EQ(days(), expected);
  struct Step {
    int removed;  // 0: none
    int added;
  };
  for (const Step step : {Step{0, 21}, Step{5, 0}, Step{10, 25}, Step{1, 0}, Step{0, 30}}) {
    // Packs both days into one number for the failure message: 1025 means 10 removed and 25 added.
    SCOPED_TRACE(step.removed * 100 + step.added);
    // A rename leaves the number of files as it was, so a change has to be noticed by name and not
    // by count.
    if (step.removed != 0 && step.added != 0) {
      ASSERT_TRUE(QFile::rename(path(step.removed), path(step.added)));
    } else if (step.removed != 0) {
      ASSERT_TRUE(QFile::remove(path(step.removed)));
    } else {
      WriteFile(path(step.added), "[Currency]\r\nKeeperRemain=1\r\n");
    }
    if (step.removed != 0)
      expected.erase(std::find(expected.begin(), expected.end(), step.removed));
    // Inserts at the sorted place, since the samples come by date and not in the order the files
    // were made.
    if (step.added != 0)
      expected.insert(std::upper_bound(expected.begin(), expected.end(), step.added), step.added);
    EXPECT_EQ(days(), expected);
    EXPECT_EQ(days(), expected);
  }
}

// The time a snapshot's name stands for follows the time zone, changed between two showings.
TEST(SnapshotHistory, TimesFollowAChangeOfTheTimeZone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  WriteFile(dir.filePath("Shortcut 2024-07-01 [09-00].ini"), "[Currency]\r\nKeeperRemain=1\r\n");
  const QByteArray zoneBefore = qgetenv("TZ");
  // An empty TZ and an unset one both read as empty bytes, so whether it was set is kept
  // separately for the restoring.
  const bool hadZone = qEnvironmentVariableIsSet("TZ");
  qint64 utc = 0;
  // In POSIX notation JST-9 lies nine hours ahead of UTC, so 09:00 there is 00:00 UTC, 32400000 ms
  // earlier than under UTC0. Going back to UTC0 shows that the second zone's time does not stick.
  for (const char* zone : {"UTC0", "JST-9", "UTC0"}) {
    SCOPED_TRACE(zone);
    qputenv("TZ", zone);
    // Makes the C library take up the new TZ before the folder is read and Local is called.
    tzset();
    const SnapshotHistory history = ReadSnapshotHistory(dir.path());
    ASSERT_EQ(history.Samples.size(), 1u);
    const HistorySample& sample = history.Samples.front();
    ASSERT_TRUE(sample.Msecs);
    EXPECT_EQ(*sample.Msecs, Local(2024, 7, 1, 9, 0).toMSecsSinceEpoch());
    // The first round, in UTC0, sets the reference for the other two.
    if (utc == 0) utc = *sample.Msecs;
    EXPECT_EQ(*sample.Msecs, utc - (zone[0] == 'J' ? 9 * 3'600'000 : 0));
  }
  if (hadZone) {
    qputenv("TZ", zoneBefore);
  } else {
    qunsetenv("TZ");
  }
  tzset();
}

TEST(CurrentSample, RecalculatesACopyAndLeavesTheWindowsPortfolioAlone) {
  Portfolio portfolio;
  LoadPortfolio(portfolio, QStringLiteral("/nonexistent/mypelm.ini"));
  portfolio.PelmGrid.SetCell(Pelm::Number, 0, QStringLiteral("4"));
  portfolio.PelmGrid.SetCell(Pelm::BuyCurrent, 0, QStringLiteral("2.5"));
  portfolio.DividentsGrid.SetCell(Dividents::Amount, 0, QStringLiteral("1.25"));
  portfolio.KeeperRemain = QStringLiteral("100.5");
  int changes = 0;
  // Attached after the cells are filled, so that the count covers what CurrentSample does and not
  // the setup.
  portfolio.PelmGrid.SetListener([&](int, int) { ++changes; });
  portfolio.DividentsGrid.SetListener([&](int, int) { ++changes; });

  const QDateTime now = Local(2026, 12, 17, 6, 0);
  const HistorySample sample = CurrentSample(portfolio, now);
  EXPECT_EQ(sample.When, now);
  // 4 x 2.5 + 100.5, a sum that is exact in binary and can be compared directly.
  EXPECT_EQ(sample.FullTotalCurrency, 110.5L);
  EXPECT_EQ(sample.TotalDividents, 1.25L);

  EXPECT_EQ(changes, 0);
  EXPECT_EQ(portfolio.KeeperRemain, QStringLiteral("100.5"));
  EXPECT_EQ(portfolio.PelmGrid.Cell(Pelm::BuyCurrent, 0), QStringLiteral("2.5"));
  // The computed cell is still empty and the caption below still holds its starting text, so no
  // recalculation reached this portfolio.
  EXPECT_EQ(portfolio.PelmGrid.Cell(Pelm::PriceCurrentBuy, 0), QString());
  EXPECT_EQ(portfolio.Totals.FullTotalCurrency, QStringLiteral("FullTotalCurrency"));

  // A bad text in memory comes out as an exception, whereas a snapshot file with one becomes a
  // skipped entry.
  portfolio.PelmGrid.SetCell(Pelm::Number, 0, QStringLiteral("abc"));
  try {
    CurrentSample(portfolio, now);
    ADD_FAILURE() << "no error";
  } catch (const PelmError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("'abc' is not a valid floating point value"));
  }
}

}  // namespace
}  // namespace pelm

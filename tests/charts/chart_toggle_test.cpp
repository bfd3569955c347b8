/*
 * Checks the switch between the table and the chart by clicking a ChartToggle built over a
 * Portfolio and a fake view. The fixture fills the grid, a test clicks, and RecordingChartView
 * logs the effects as strings, so one list comparison covers both which effects happened and in
 * what order. The points are read straight from the view's own series. Clicks depend on earlier
 * ones, since StatisticClick flips between shown and hidden and uses up a set of colours, so steps
 * inside a test can't be reordered. The history test also needs an event loop, because its result
 * can arrive after the click.
 */
#include "charts/chart_toggle.h"

#include <gtest/gtest.h>

#include <QtCore/qtestsupport_core.h>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

#include "charts/series_fill.h"
#include "portfolio/errors.h"
#include "print_to.h"

namespace pelm {
namespace {

// Records the switch's effects in order; the series are plain objects without a widget.
class RecordingChartView : public ChartToggleView {
 public:
  QStringList calls;
  // MeasureClick doesn't change this, so a test that wants the next showing to use the new measure
  // must set it too.
  int checkedMeasure = kMeasureCurrentValue;
  ChartSeries pie{ChartSeries::Kind::Pie, QStringLiteral("Series1")};
  ChartSeries bars{ChartSeries::Kind::Bar, QStringLiteral("Series2")};

  void ToggleTableView() override { calls << QStringLiteral("toggle table"); }
  void MoveChartBlock(int dy) override { calls << QStringLiteral("move %1").arg(dy); }
  void SetStatisticPressed(bool pressed) override {
    calls << (pressed ? QStringLiteral("pressed") : QStringLiteral("released"));
  }
  int CheckedMeasure() const override { return checkedMeasure; }
  // Hands out the view's own series by reference: what the toggle adds or clears is what the tests
  // read.
  ChartSeries& Series(int index) override { return index == 0 ? pie : bars; }

  QString folder;  // of the snapshots
  // A fixed clock, because the history's last point must carry exactly this time.
  QDateTime now{QDate(2026, 3, 4), QTime(9, 5)};
  HistoryChartData history;
  QString SnapshotFolder() const override { return folder; }
  QDateTime Now() const override { return now; }
  void ShowHistory(const HistoryChartData& data) override {
    history = data;
    // Logs the point count, so a chart with only a note reads as "history of 0" and differs from
    // the finished one.
    calls << QStringLiteral("history of %1").arg(data.Points.size());
  }
  void HideHistory() override { calls << QStringLiteral("history hidden"); }
};

QStringList Labels(const ChartSeries& series) {
  QStringList labels;
  for (const ChartPoint& p : series.Points()) labels << p.Label;
  return labels;
}

std::vector<double> Values(const ChartSeries& series) {
  std::vector<double> values;
  for (const ChartPoint& p : series.Points()) values.push_back(p.Value);
  return values;
}

// The shift in kHide is the exact opposite of this one, so showing and hiding bring the block back
// to its place.
const QStringList kShow = {QStringLiteral("toggle table"), QStringLiteral("move -386"),
                           QStringLiteral("pressed")};
const QStringList kHide = {QStringLiteral("toggle table"), QStringLiteral("move 386"),
                           QStringLiteral("released")};

// Rows 1, 4 and 7 are held; the others hold the units text "0".
class ChartToggleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TextTable& grid = portfolio.PelmGrid;
    for (int row = 0; row < Pelm::kRows; ++row)
      grid.SetCell(Pelm::Number, row, QStringLiteral("0"));
    for (int row : {1, 4, 7}) {
      grid.SetCell(Pelm::Name, row, QStringLiteral("R%1").arg(row));
      grid.SetCell(Pelm::Number, row, QStringLiteral("2"));
      // Amounts are written with a decimal comma: row 4 gets "4,5" and is expected back as 4.5,
      // with a dividend sum of 40 and a yield of 0.4.
      grid.SetCell(kMeasureCurrentValue, row, QStringLiteral("%1,5").arg(row));
      grid.SetCell(kMeasureDividendSum, row, QStringLiteral("%1").arg(row * 10));
      grid.SetCell(kMeasureDividendYield, row, QStringLiteral("0,%1").arg(row));
    }
  }

  // Declared before the toggle, which is built from both: members are constructed in this order
  // and destroyed in reverse.
  Portfolio portfolio;
  RecordingChartView view;
  ChartToggle toggle{portfolio, view};
};

TEST_F(ChartToggleTest, ShowingSwapsTheViewsAndFillsThePieInFreshColours) {
  toggle.StatisticClick();
  EXPECT_EQ(view.calls, kShow);
  EXPECT_EQ(Labels(view.pie), QStringList({"R1", "R4", "R7"}));
  EXPECT_EQ(Values(view.pie), (std::vector<double>{1.5, 4.5, 7.5}));
  // The first showing's colours: row 1 is the second one drawn.
  ChartColorGenerator expected;
  // A second generator gives the same sequence as the toggle's, so the expected colours are
  // replayed rather than written out. The array is indexed by grid row, hence colors[1] for the
  // first point.
  ChartColorArray colors{};
  expected.RandomizeChartColors(colors);
  EXPECT_EQ(view.pie.Points()[0].Color, ToQColor(colors[1]));
  EXPECT_TRUE(view.bars.Points().empty());

  view.calls.clear();
  toggle.StatisticClick();
  EXPECT_EQ(view.calls, kHide);
  EXPECT_EQ(view.pie.Points().size(), 3u) << "hiding keeps the points";

  // Hiding drew colours too: the next showing takes the third set.
  toggle.StatisticClick();
  // One set was already drawn above: this call passes over the set spent on hiding, the next one
  // gives the third. Point 2 is row 7.
  expected.RandomizeChartColors(colors);
  expected.RandomizeChartColors(colors);
  EXPECT_EQ(view.pie.Points()[2].Color, ToQColor(colors[7]));
}

TEST_F(ChartToggleTest, ShowingFillsByTheCheckedMeasure) {
  view.checkedMeasure = kMeasureDividendSum;
  toggle.StatisticClick();
  EXPECT_EQ(Values(view.pie), (std::vector<double>{10, 40, 70}));

  toggle.StatisticClick();
  // Hiding keeps the points, so without this the old ones would fail the emptiness check below.
  view.pie.Clear();
  view.checkedMeasure = -1;  // nothing checked: nothing filled, the switch still happens
  view.calls.clear();
  toggle.StatisticClick();
  EXPECT_EQ(view.calls, kShow);
  EXPECT_TRUE(view.pie.Points().empty());
}

TEST_F(ChartToggleTest, AFailedFillStillCompletesTheSwitchAndReportsAfter) {
  // Row 4 is the second held row, so the fill has already added row 1 when it meets this text.
  portfolio.PelmGrid.SetCell(kMeasureCurrentValue, 4, QStringLiteral("bad"));
  try {
    toggle.StatisticClick();
    ADD_FAILURE() << "no error for the unreadable cell";
  } catch (const PelmError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("'bad' is not a valid floating point value"));
  }
  EXPECT_EQ(view.calls, kShow);
  EXPECT_EQ(Labels(view.pie), QStringList({"R1"}));  // the rows before the bad one

  // The view counts as shown: the next click hides it.
  view.calls.clear();
  toggle.StatisticClick();
  EXPECT_EQ(view.calls, kHide);
}

TEST_F(ChartToggleTest, MeasureAndKindRefillOnlyTheActiveSeries) {
  toggle.StatisticClick();
  const QColor rowSeven = view.pie.Points()[2].Color;

  toggle.MeasureClick(kMeasureDividendYield);
  EXPECT_EQ(Values(view.pie), (std::vector<double>{0.1, 0.4, 0.7}));

  view.checkedMeasure = kMeasureDividendYield;
  toggle.KindClick(1);
  EXPECT_TRUE(view.pie.Points().empty()) << "the old series is cleared";
  EXPECT_EQ(Labels(view.bars), QStringList({"R1", "R4", "R7"}));
  EXPECT_EQ(Values(view.bars), (std::vector<double>{0.1, 0.4, 0.7}));
  EXPECT_EQ(view.bars.Points()[2].Color, rowSeven) << "a row keeps its colour across kinds";

  toggle.MeasureClick(kMeasureDividendSum);
  EXPECT_EQ(Values(view.bars), (std::vector<double>{10, 40, 70}));
  EXPECT_TRUE(view.pie.Points().empty());

  // Hidden and shown again, the bars stay the active series.
  toggle.StatisticClick();
  toggle.StatisticClick();
  // The last MeasureClick drew the sums, but a showing goes by CheckedMeasure(), which is still
  // the yield here.
  EXPECT_EQ(Values(view.bars), (std::vector<double>{0.1, 0.4, 0.7}));
  EXPECT_TRUE(view.pie.Points().empty());
}

void WriteSnapshot(const QString& folder, const char* name, const QByteArray& wallet) {
  QFile file(folder + u'/' + QString::fromLatin1(name));
  // A failed ASSERT leaves only this helper, not the calling test. The file is flushed and closed
  // when it goes out of scope, so it is complete before the next click reads the folder.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Currency]\r\nKeeperRemain=" + wallet + "\r\n");
}

TEST_F(ChartToggleTest, TheHistoryIsReadAtEachShowingAndGivesWayToAnotherMeasure) {
  // The history is read behind the window and comes back through the event loop.
  int argc = 1;
  // argv needs writable characters, and Qt refers to argc and argv for as long as app lives, so
  // they are locals declared before it.
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  const auto read = [this] {
    // Runs the event loop while polling, which lets the result be delivered; false means that ten
    // seconds passed with the reading still on.
    return QTest::qWaitFor([this] { return !toggle.HistoryReading(); }, 10000);
  };
  // Every typed cell a number, so that the portfolio as it is now recalculates.
  for (int row = 0; row < Pelm::kRows; ++row) {
    for (int column : {Pelm::BuyFirst, Pelm::BuyCurrent, Pelm::SellCurrent, Pelm::DividendWait})
      portfolio.PelmGrid.SetCell(column, row, QStringLiteral("3"));
  }
  for (int row = 0; row < Dividents::kRows; ++row)
    portfolio.DividentsGrid.SetCell(Dividents::Amount, row, QStringLiteral("0"));
  // The part of the present total that doesn't come from the rows: 7 + 3 * 2 * 3 = 25.
  portfolio.KeeperRemain = QStringLiteral("7");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  view.folder = dir.path();
  WriteSnapshot(dir.path(), "Shortcut 2026-03-01 [10-00].ini", "5");

  // Read in a moment and waited for: drawn straight away, no note in between.
  view.checkedMeasure = kMeasureHistory;
  toggle.SetReadingWait(std::chrono::seconds(10));
  toggle.StatisticClick();
  EXPECT_FALSE(toggle.HistoryReading());
  // The two points are the snapshot and now. They come before "pressed" because the click itself
  // waited for the reading.
  EXPECT_EQ(view.calls, QStringList({"toggle table", "move -386", "history of 2", "pressed"}));
  toggle.StatisticClick();
  view.calls.clear();

  // Not waited for: the chart says it is reading until the snapshots come.
  toggle.SetReadingWait(std::chrono::milliseconds(0));
  toggle.StatisticClick();
  EXPECT_TRUE(view.history.Note.startsWith(QStringLiteral("чтение снимков")));
  ASSERT_TRUE(read());
  // The click ends with an empty history that carries the note; the two points follow once read()
  // lets the event loop run.
  EXPECT_EQ(view.calls,
            QStringList({"toggle table", "move -386", "history of 0", "pressed", "history of 2"}));
  EXPECT_TRUE(view.pie.Points().empty());
  ASSERT_EQ(view.history.Points.size(), 2u);
  EXPECT_EQ(view.history.Points[0].Total, 5);
  EXPECT_EQ(view.history.Points[1].Total, 7 + 3 * 2 * 3);  // three rows of two units at 3
  EXPECT_EQ(view.history.Points[1].Time, view.now.toMSecsSinceEpoch());

  // Hidden, a snapshot taken, shown again: it is there.
  toggle.StatisticClick();
  WriteSnapshot(dir.path(), "Shortcut 2026-03-02 [10-00].ini", "6");
  view.calls.clear();
  toggle.StatisticClick();
  ASSERT_TRUE(read());
  EXPECT_EQ(view.calls,
            QStringList({"toggle table", "move -386", "history of 0", "pressed", "history of 3"}));

  // Left while reading, by another measure or by the table view: nothing arrives later.
  for (const bool table : {false, true}) {
    // Leaving the history first makes the HistoryClick below start a new reading.
    toggle.MeasureClick(kMeasureCurrentValue);
    toggle.HistoryClick();
    ASSERT_TRUE(toggle.HistoryReading());
    view.calls.clear();
    if (table) {
      toggle.StatisticClick();
    } else {
      toggle.MeasureClick(kMeasureCurrentValue);
    }
    EXPECT_FALSE(toggle.HistoryReading());
    // Gives an abandoned reading both the time and a running event loop in which it could still
    // report.
    QTest::qWait(300);
    for (const QString& call : view.calls) EXPECT_FALSE(call.startsWith("history of")) << table;
    // This pass ended in the table view, and the steps below need the chart shown.
    if (table) toggle.StatisticClick();
  }
  view.checkedMeasure = kMeasureHistory;
  toggle.HistoryClick();
  ASSERT_TRUE(read());

  view.calls.clear();
  view.checkedMeasure = kMeasureDividendSum;
  toggle.MeasureClick(kMeasureDividendSum);
  // Refilling the pie isn't a logged effect, so hiding the history is the one entry.
  EXPECT_EQ(view.calls, QStringList({"history hidden"}));
  EXPECT_EQ(Values(view.pie), (std::vector<double>{10, 40, 70}));
  view.calls.clear();
  toggle.MeasureClick(kMeasureCurrentValue);
  EXPECT_TRUE(view.calls.isEmpty()) << "the pie is shown already";
}

}  // namespace
}  // namespace pelm

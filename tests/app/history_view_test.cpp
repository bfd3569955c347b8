// The fourth measure: the portfolio's snapshots over time in place of the pie or bars.
#include <QDir>
#include <QElapsedTimer>

#include "charts/chart.h"
#include "charts/history_chart.h"
#include "charts/history_series.h"
#include "form_fixture.h"

namespace pelm::testing {
namespace {

class HistoryViewTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    WriteIni(FiveHoldingsIni() + "[Currency]\r\nKeeperRemain=0,5\r\n");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Shortcuts")));
  }

  // The snapshot button at `when`, with `wallet` in the wallet box.
  void TakeSnapshot(const QDateTime& when, const QString& wallet) {
    now = when;
    ui().KeeperRemain->setText(wallet);
    Table().KeeperRemainExit();
    Tools().KameraClick();
  }

  void Check(QRadioButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, 8)); }
  // The history is read behind the window: its chart says so until the snapshots are in.
  bool Reading() { return History().Note == ReadingHistoryChart().Note; }
  void CheckHistory() {
    Check(chartUi().RadioButton6);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Reading(); }, 10000));
  }
  bool Shown(QWidget* w) { return w->isVisibleTo(form.get()); }
  const HistoryChartData& History() { return chartUi().HistoryChart1->Data(); }
  ChartSeries& Bars() { return chartUi().Chart1->Series(1); }
};

const QDateTime kFirstSnapshot(QDate(2026, 2, 11), QTime(18, 30));

TEST_F(HistoryViewTest, TheFourthMeasureDrawsEverySnapshotAndNow) {
  Open();
  for (int week = 0; week < 3; ++week) {
    TakeSnapshot(kFirstSnapshot.addDays(7 * week), QString::number(100 * (week + 1)));
  }
  now = QDateTime(QDate(2026, 3, 4), QTime(9, 5, 30));
  ui().KeeperRemain->setText(QStringLiteral("1000,25"));
  Charts().StatisticClick();
  CheckHistory();

  EXPECT_TRUE(Shown(chartUi().HistoryChart1));
  EXPECT_FALSE(Shown(chartUi().Chart1));
  EXPECT_FALSE(chartUi().RadioButton4->isEnabled()) << "the choice of kind is greyed";
  EXPECT_FALSE(chartUi().RadioButton5->isEnabled());
  EXPECT_EQ(chartUi().RadioButton4->palette().color(QPalette::Disabled, QPalette::WindowText),
            QColor(128, 128, 128));
  ASSERT_EQ(History().Points.size(), 4u);
  EXPECT_TRUE(History().LastIsNow);
  for (int week = 0; week < 3; ++week) {
    const HistoryPoint& p = History().Points[size_t(week)];
    EXPECT_EQ(p.Time, kFirstSnapshot.addDays(7 * week).toMSecsSinceEpoch());
    EXPECT_EQ(p.Total, 150 + 100 * (week + 1));
  }
  EXPECT_EQ(History().Points[3].Time, now.toMSecsSinceEpoch());
  EXPECT_EQ(History().Points[3].Total, 1150.25);
  EXPECT_EQ(chartUi().HistoryChart1->Layout().Lines[0].size(), 4);
  EXPECT_TRUE(History().Note.isEmpty());
  EXPECT_TRUE(boxes->errors.empty());

  // A snapshot taken now is there the next time the history is chosen.
  Check(chartUi().RadioButton1);
  TakeSnapshot(now, QStringLiteral("1000,25"));
  now = now.addSecs(120);
  CheckHistory();
  ASSERT_EQ(History().Points.size(), 5u);
  EXPECT_EQ(History().Points[3].Total, 1150.25);

  // So is one taken while the chart view was hidden, when the view is shown again.
  Charts().StatisticClick();
  EXPECT_FALSE(Shown(chartUi().HistoryChart1)) << "hidden with the rest of the chart view";
  TakeSnapshot(now, QStringLiteral("2000"));
  Charts().StatisticClick();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Reading(); }, 10000));
  EXPECT_TRUE(Shown(chartUi().HistoryChart1));
  EXPECT_FALSE(Shown(chartUi().Chart1));
  ASSERT_EQ(History().Points.size(), 6u);
  EXPECT_EQ(History().Points[4].Total, 2150);
}

TEST_F(HistoryViewTest, AnotherMeasureBringsThePieOrBarsBack) {
  Open();
  Charts().StatisticClick();
  Check(chartUi().RadioButton5);  // the bars
  ASSERT_EQ(Bars().Points().size(), 5u);
  std::vector<QColor> colors;
  for (const ChartPoint& p : Bars().Points()) colors.push_back(p.Color);

  Check(chartUi().RadioButton6);
  ASSERT_FALSE(Shown(chartUi().Chart1));
  Check(chartUi().RadioButton2);
  EXPECT_FALSE(Shown(chartUi().HistoryChart1));
  EXPECT_TRUE(Shown(chartUi().Chart1));
  EXPECT_TRUE(chartUi().RadioButton5->isEnabled());
  EXPECT_TRUE(chartUi().RadioButton5->isChecked());
  ASSERT_EQ(Bars().Points().size(), 5u);
  EXPECT_TRUE(chartUi().Chart1->Series(0).Points().empty());
  for (size_t i = 0; i < colors.size(); ++i) {
    EXPECT_EQ(Bars().Points()[i].Color, colors[i]) << i;
    EXPECT_EQ(Bars().Points()[i].Value, 0.5 * double(i + 1)) << "expected dividends";
  }
  // Hidden and shown again, the chart view still shows the bars alone.
  Charts().StatisticClick();
  Charts().StatisticClick();
  EXPECT_TRUE(Shown(chartUi().Chart1));
  EXPECT_FALSE(Shown(chartUi().HistoryChart1));
  const ChartLayout layout = chartUi().Chart1->Layout();
  EXPECT_EQ(layout.Bars.size(), 5u);
  ASSERT_EQ(layout.Marks.size(), 5u);
  EXPECT_EQ(layout.Marks[0].Text, QStringLiteral("I0 0,5"));

  // And the pie, once the kind is switched back.
  Check(chartUi().RadioButton6);
  Check(chartUi().RadioButton3);
  Check(chartUi().RadioButton4);
  EXPECT_EQ(chartUi().Chart1->Series(0).Points().size(), 5u);
  EXPECT_EQ(chartUi().Chart1->Layout().Slices.size(), 5u);
}

TEST_F(HistoryViewTest, NowAloneSaysHowToTakeASnapshotAndSkippedOnesAreCounted) {
  Open();
  Charts().StatisticClick();
  CheckHistory();
  ASSERT_EQ(History().Points.size(), 1u);
  EXPECT_EQ(History().Note,
            QStringLiteral("снимков пока нет: их делает кнопка снимка справа (Ctrl+Shift+S)"));

  QFile broken(dir.filePath(QStringLiteral("Shortcuts/Shortcut 2026-01-05 [10-00].ini")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("[Instruments]\r\n0number=abc\r\n");
  broken.close();
  QFile other(dir.filePath(QStringLiteral("Shortcuts/notes.ini")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  Check(chartUi().RadioButton1);
  CheckHistory();
  EXPECT_EQ(History().Points.size(), 1u);
  EXPECT_EQ(History().Note, QStringLiteral("пропущено снимков: 1 (какие и почему — в подсказке)"));
  EXPECT_EQ(History().NoteTip,
            QStringLiteral("Пропущенные снимки:\nShortcut 2026-01-05 [10-00].ini: не "
                           "пересчитывается: 'abc' is not a valid floating point value"));
  EXPECT_TRUE(boxes->errors.empty());
}

// Thousands of snapshots: the window goes on answering while they are read, says that it reads,
// and can be left meanwhile.
TEST_F(HistoryViewTest, ManySnapshotsAreReadBehindTheWindow) {
  const QDateTime first(QDate(2020, 1, 1), QTime(10, 0));
  for (int i = 0; i < 3000; ++i) {
    QFile f(dir.filePath(QStringLiteral("Shortcuts/") +
                         first.addSecs(qint64(i) * 3600)
                             .toString(QStringLiteral("'Shortcut 'yyyy-MM-dd' ['hh-mm'].ini'"))));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(FiveHoldingsIni() + "[Currency]\r\nKeeperRemain=" + QByteArray::number(i) + "\r\n");
  }
  Open();
  Charts().StatisticClick();
  QElapsedTimer timer;
  timer.start();
  Check(chartUi().RadioButton6);
  EXPECT_LT(timer.elapsed(), 100);
  EXPECT_TRUE(Reading());
  EXPECT_TRUE(Shown(chartUi().HistoryChart1));
  EXPECT_TRUE(History().Points.empty());
  // Left for the pie while reading: the pie stays.
  Check(chartUi().RadioButton1);
  QTest::qWait(200);
  EXPECT_FALSE(Shown(chartUi().HistoryChart1));
  EXPECT_TRUE(Shown(chartUi().Chart1));
  // Back again, and waited for.
  CheckHistory();
  EXPECT_EQ(History().Points.size(), 3001u);
}

}  // namespace
}  // namespace pelm::testing

// A portfolio of any size in the window: the empty row below the table, rows added by typing or
// pasting and taken away by undo, every row in the charts, the report and the history; and a
// purchase or sale averaged into a holding.
#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMimeData>

#include "app/table_actions.h"
#include "charts/chart.h"
#include "charts/history_chart.h"
#include "form_fixture.h"

namespace pelm::testing {
namespace {

// Ten large holdings and `small` more of one unit at 1: their slices are too small to read.
QByteArray ManyHoldingsIni(int small) {
  QByteArray ini = "[Instruments]\r\n";
  for (int row = 0; row < 10 + small; ++row) {
    const QByteArray r = QByteArray::number(row);
    ini += r + "name=I" + r + "\r\n" + r + "number=1\r\n" + r +
           "buycurrent=" + (row < 10 ? "1000" : "1") + "\r\n";
  }
  return ini;
}

class PortfolioRowsTest : public FormTest {
 protected:
  int ShownRows() { return ui().PelmGrid->model()->rowCount(); }
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTableView* grid = ui().PelmGrid;
    grid->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(grid, static_cast<Qt::Key>(key), modifiers);
  }
  void PasteAt(int column, int row, const QString& text) {
    auto* mime = new QMimeData;
    mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime);
    ui().PelmGrid->setCurrentIndex(ui().PelmGrid->model()->index(row, column));
    Table().HoldingsActions().Paste();
  }
};

TEST_F(PortfolioRowsTest, TypingIntoTheEmptyRowAddsItAndUndoTakesItAway) {
  WriteIni(FiveHoldingsIni());
  Open();
  const QByteArray saved = ReadIni();
  EXPECT_FALSE(saved.contains("12number")) << "a twelve-row file gets no new keys";
  ASSERT_EQ(ShownRows(), Pelm::kRows + 1);
  EXPECT_EQ(ui().PelmGrid->model()->index(12, 0).data().toString(), QString());

  // Rows come and go as the model says they do; a fault aborts the test program.
  QAbstractItemModelTester tester(ui().PelmGrid->model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  Type(Pelm::Name, 12, QStringLiteral("New"));
  ASSERT_EQ(Data().PelmGrid.RowCount(), 13);
  EXPECT_EQ(ShownRows(), 14);
  // The rest of the new row as a missing key loads it.
  EXPECT_EQ(Cell(Pelm::Number, 12), "0");
  EXPECT_EQ(Cell(Pelm::BuyFirst, 12), "0,00");
  Type(Pelm::Number, 12, QStringLiteral("3"));
  Type(Pelm::BuyCurrent, 12, QStringLiteral("2"));
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ReadIni().contains("12name=New\r\n12number=3\r\n"));
  EXPECT_EQ(Cell(Pelm::PriceCurrentBuy, 12), "6,00");
  EXPECT_EQ(Data().Totals.TotalPriceCurrentBuy, "156");

  for (int step = 0; step < 3; ++step) Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Data().PelmGrid.RowCount(), Pelm::kRows);
  EXPECT_EQ(ShownRows(), Pelm::kRows + 1);
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Data().Totals.TotalPriceCurrentBuy, "150");
  // The row the file held is written empty, and is gone from the next load.
  EXPECT_FALSE(ReadIni().contains("New"));
  EXPECT_TRUE(ReadIni().contains("12number=0\r\n"));
  EXPECT_TRUE(boxes->errors.empty());
}

TEST_F(PortfolioRowsTest, ABlockPastedPastTheEndAddsTheRowsItNeeds) {
  WriteIni(FiveHoldingsIni());
  Open();
  PasteAt(0, 11, QStringLiteral("A\t1\nB\t2\nC\t3\n"));
  EXPECT_TRUE(boxes->messages.empty());
  ASSERT_EQ(Data().PelmGrid.RowCount(), 14);
  EXPECT_EQ(Cell(Pelm::Name, 13), "C");
  EXPECT_EQ(Cell(Pelm::Number, 13), "3");
  EXPECT_EQ(ShownRows(), 15);

  Dividends().Label20Click();
  QTableView* payments = panelUi().DividentsGrid;
  auto* mime = new QMimeData;
  mime->setText(QStringLiteral("X\t5\nY\t6\n"));
  QGuiApplication::clipboard()->setMimeData(mime);
  payments->setFocus(Qt::OtherFocusReason);
  payments->setCurrentIndex(payments->model()->index(64, 0));
  QTest::keyClick(payments, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Data().DividentsGrid.RowCount(), 66);
  EXPECT_EQ(Data().DividentsGrid.Cell(Dividents::Amount, 65), "6");

  Press(Qt::Key_S, Qt::ControlModifier);
  const QByteArray file = ReadIni();
  EXPECT_TRUE(file.contains("13name=C\r\n13number=3\r\n"));
  EXPECT_TRUE(file.contains("65name=Y\r\n65divident=6\r\n"));
  EXPECT_EQ(Data().Totals.TotalPies, "21");
  EXPECT_EQ(Data().Totals.TotalDividents, "11");

  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Data().DividentsGrid.RowCount(), Dividents::kRows);
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Data().PelmGrid.RowCount(), Pelm::kRows);
  EXPECT_EQ(Cell(Pelm::Name, 11), "—");
}

// Forty holdings: the pie gathers the thirty small ones, the bars take every one, the report and
// the history count every row.
TEST_F(PortfolioRowsTest, ChartsReportAndHistoryTakeEveryRow) {
  WriteIni(ManyHoldingsIni(30));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Shortcuts")));
  QString reportPath = dir.filePath(QStringLiteral("report.csv"));
  Open([&](Environment& env) {
    env.askReportPath = [&](QWidget*, const QString&) { return reportPath; };
  });
  ASSERT_EQ(Data().PelmGrid.RowCount(), 40);
  EXPECT_EQ(ShownRows(), 41);
  EXPECT_EQ(Data().Totals.TotalPriceCurrentBuy, "10030");

  Charts().StatisticClick();
  const ChartSeries& pie = chartUi().Chart1->Series(0);
  ASSERT_EQ(pie.Points().size(), 11u);
  EXPECT_EQ(pie.Points()[9].Label, "I9");
  EXPECT_EQ(pie.Points()[10].Label, "прочие");
  EXPECT_EQ(pie.Points()[10].Value, 30.0);
  // The colours go on past the twelfth row, all different here.
  chartUi().RadioButton5->click();
  const ChartSeries& bars = chartUi().Chart1->Series(1);
  ASSERT_EQ(bars.Points().size(), 40u);
  EXPECT_EQ(bars.Points()[39].Label, "I39");
  EXPECT_NE(bars.Points()[39].Color, bars.Points()[38].Color);
  EXPECT_NE(bars.Points()[12].Color, bars.Points()[0].Color);
  const ChartLayout layout = chartUi().Chart1->Layout();
  ASSERT_EQ(layout.Bars.size(), 40u);
  EXPECT_LE(layout.Bars[39].Rect.right(), chartUi().Chart1->width());

  Charts().StatisticClick();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
  QFile csv(reportPath);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QByteArray report = csv.readAll();
  EXPECT_TRUE(report.contains("I39;1;")) << report.left(400).toStdString();
  EXPECT_TRUE(report.contains("I12;1;"));

  Tools().KameraClick();
  now = now.addDays(1);
  Charts().StatisticClick();
  chartUi().RadioButton6->click();
  HistoryChart* history = chartUi().HistoryChart1;
  ASSERT_TRUE(QTest::qWaitFor([history] { return history->Data().Points.size() == 2; }, 10000));
  for (const auto& point : history->Data().Points) {
    EXPECT_DOUBLE_EQ(point.Total, 10030.0);
  }
  EXPECT_TRUE(boxes->errors.empty());
}

// The environment's answer stands in for the dialog.
TEST_F(PortfolioRowsTest, APurchaseIsAveragedInAndASaleOfTooManyIsRefused) {
  WriteIni(
      "[Instruments]\r\n0name=SBER\r\n0number=1200\r\n0buyfirst=245,30\r\n"
      "0buycurrent=306,84\r\n");
  std::optional<Trade> answer;
  std::vector<QString> asked;
  Open([&](Environment& env) {
    env.askTrade = [&](QWidget*, const QString& name, const QString& units) {
      asked.push_back(name + QLatin1Char('/') + units);
      return answer;
    };
  });
  const QString derived = Cell(Pelm::PriceFirst, 0);
  ui().PelmGrid->setCurrentIndex(ui().PelmGrid->model()->index(0, 3));

  answer = Trade{false, QStringLiteral("300"), QStringLiteral("289,83")};
  Press(Qt::Key_B, Qt::ControlModifier);
  ASSERT_EQ(asked, std::vector<QString>{QStringLiteral("SBER/1200")});
  EXPECT_EQ(Cell(Pelm::Number, 0), "1500");
  EXPECT_EQ(Cell(Pelm::BuyFirst, 0), "254,206");
  EXPECT_EQ(Cell(Pelm::PriceFirst, 0), derived) << "nothing is recalculated before Ctrl+S";

  // One step back, both cells.
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(Pelm::Number, 0), "1200");
  EXPECT_EQ(Cell(Pelm::BuyFirst, 0), "245,30");

  // From the context menu: a sale keeps the price.
  answer = Trade{true, QStringLiteral("200"), QString()};
  emit ui().PelmGrid->customContextMenuRequested(QPoint(5, 5));
  QMenu* menu = ui().PelmGrid->findChildren<QMenu*>().back();
  QAction* trade = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == QStringLiteral("Докупить / продать…")) trade = action;
  }
  menu->close();
  ASSERT_NE(trade, nullptr);
  trade->trigger();
  EXPECT_EQ(Cell(Pelm::Number, 0), "1000");
  EXPECT_EQ(Cell(Pelm::BuyFirst, 0), "245,30");

  answer = Trade{true, QStringLiteral("1001"), QString()};
  Press(Qt::Key_B, Qt::ControlModifier);
  ASSERT_EQ(boxes->errors.size(), 1u);
  EXPECT_EQ(boxes->errors[0], "Продажа не записана: продаётся 1001 ед., а в портфеле 1000 ед.");
  EXPECT_EQ(Cell(Pelm::Number, 0), "1000");

  // Cancelled, or on the empty row below the table: nothing happens.
  answer.reset();
  Press(Qt::Key_B, Qt::ControlModifier);
  ui().PelmGrid->setCurrentIndex(ui().PelmGrid->model()->index(12, 0));
  Press(Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_EQ(Data().PelmGrid.RowCount(), Pelm::kRows);
}

}  // namespace
}  // namespace pelm::testing

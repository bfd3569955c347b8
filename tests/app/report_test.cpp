// Exact amounts on hover, the two summary figures explained, and the report keys.
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QToolTip>

#include <unistd.h>

#include "charts/history_chart.h"
#include "form_fixture.h"

namespace pelm::testing {
namespace {

const QString kNbsp = QStringLiteral("\u00A0");

// 1200 shares bought at 245,30, buyable at 306,84: the cell shows a gain of 73850,00, the truth
// is 73 848,00.
QByteArray SberbankIni() {
  return "[Instruments]\r\n0name=SBER\r\n0number=1200\r\n0buyfirst=245,30\r\n"
         "0buycurrent=306,84\r\n0sellcurrent=306,70\r\n0dividents wait=33,30\r\n";
}

class ReportTest : public FormTest {
 protected:
  // What hovering `widget` at `pos` shows.
  static QString Hover(QWidget* widget, QPoint pos) {
    QToolTip::hideText();
    QHelpEvent hover(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &hover);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
  }
  QString HoverCell(int column, int row) {
    QTableView* grid = ui().PelmGrid;
    grid->scrollTo(grid->model()->index(row, column));
    return Hover(grid->viewport(), grid->visualRect(grid->model()->index(row, column)).center());
  }
  void PressCtrlP() {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
  }
  // "73 848,00" with a no-break space between the digit groups.
  static QString Grouped(const char* high, const char* rest) {
    return QString::fromUtf8(high) + kNbsp + QString::fromUtf8(rest);
  }
};

TEST_F(ReportTest, HoveringFiguresShowsTheirExactAmounts) {
  WriteIni(SberbankIni());
  Open();
  ASSERT_EQ(Cell(Pelm::ProfitBuy, 0), QStringLiteral("73850,00"));

  EXPECT_EQ(HoverCell(Pelm::ProfitBuy, 0), Grouped("73", "848,00 (25,09 %)"));
  EXPECT_EQ(HoverCell(Pelm::PriceCurrentBuy, 0), Grouped("368", "208,00"));
  EXPECT_EQ(HoverCell(Pelm::DividendYield, 0), QStringLiteral("10,85 %"));
  EXPECT_EQ(ui().TotalProfitilityBuy->HoverText(), Grouped("73", "848,00"));
  // The detail panel of row 0: its gain at the buying price.
  EXPECT_EQ(Table().Figure(6)->HoverText(), Grouped("73", "848,00 (25,09 %)"));
  EXPECT_EQ(Table().Figure(0)->HoverText(), QStringLiteral("245,30"));
}

TEST_F(ReportTest, TheTwoSummaryFiguresSayWhatTheyAre) {
  WriteIni(SberbankIni());
  Open();
  for (QWidget* w : {static_cast<QWidget*>(ui().Label17),
                     static_cast<QWidget*>(ui().TotalProfitilityPercents)}) {
    EXPECT_TRUE(w->toolTip().startsWith(QStringLiteral("Доходность: ожидаемые дивиденды × 100")))
        << w->objectName().toStdString();
    // 39960 x 100 / ((368208 + 368040) x 0,5)
    EXPECT_TRUE(w->toolTip().endsWith(QStringLiteral("Точно: 10,86 %")));
  }
  for (QWidget* w :
       {static_cast<QWidget*>(ui().Label1), static_cast<QWidget*>(ui().MiddleDividendPercent)}) {
    EXPECT_TRUE(w->toolTip().startsWith(QStringLiteral("Дивидендность: среднее")))
        << w->objectName().toStdString();
    EXPECT_TRUE(w->toolTip().endsWith(QStringLiteral("Точно: 10,85 %")));
  }
}

// A history point shows the exact sum: the snapshot's holding of 2 x 12345,4 enters as 24690,80,
// not as the two cells' 12345,00.
TEST_F(ReportTest, AHistoryPointShowsTheExactSum) {
  WriteIni(
      "[Instruments]\r\n0number=1\r\n0buycurrent=12345,4\r\n"
      "1number=1\r\n1buycurrent=12345,4\r\n");
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Shortcuts")));
  Open();
  now = QDateTime(QDate(2026, 2, 11), QTime(18, 30));
  Tools().KameraClick();
  now = QDateTime(QDate(2026, 3, 4), QTime(9, 5, 30));
  Charts().StatisticClick();
  QTest::mouseClick(chartUi().RadioButton6, Qt::LeftButton, {}, QPoint(6, 8));
  HistoryChart* chart = chartUi().HistoryChart1;
  ASSERT_TRUE(chart->isVisibleTo(form.get()));
  // The snapshots are read off the window's thread.
  ASSERT_TRUE(QTest::qWaitFor([chart] { return !chart->Layout().Lines[0].isEmpty(); }, 10000));
  const HistoryLayout layout = chart->Layout();
  ASSERT_EQ(layout.Lines[0].size(), 2);
  const QString shown =
      Hover(chart, layout.Lines[0][0].toPoint()).replace(kNbsp, QStringLiteral(" "));
  EXPECT_TRUE(shown.contains(QStringLiteral("всего на бирже: 24 690,80"))) << shown.toStdString();
}

// The keys reach their dialogs (through the environment's seams); the report lands where the
// save dialog said, by the type its name gives.
TEST_F(ReportTest, CtrlEExportsAndCtrlPPrints) {
  WriteIni(SberbankIni());
  std::vector<QString> suggested;
  QString answer = dir.filePath(QStringLiteral("out.csv"));
  int printDialogs = 0;
  Open([&](Environment& env) {
    env.askReportPath = [&](QWidget*, const QString& path) {
      suggested.push_back(path);
      return answer;
    };
    env.askPrinter = [&](QWidget*, QPrinter&) {
      ++printDialogs;
      return false;  // cancelled: nothing is printed
    };
  });
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  const QByteArray iniBefore = ReadIni();

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
  ASSERT_EQ(suggested.size(), 1u);
  EXPECT_EQ(suggested[0], dir.filePath(QStringLiteral("Портфель 2026-03-04.pdf")));
  QFile csv(answer);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_TRUE(csv.readAll().contains("SBER;1200;245,30;306,84;306,70;294360,00;368208,00"));

  answer = dir.filePath(QStringLiteral("out"));  // no known ending: a PDF
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
  QFile pdf(answer + QStringLiteral(".pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");

  answer.clear();  // cancelled
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(suggested.size(), 3u);

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(printDialogs, 1);

  // Both are in the tables' context menu as well.
  for (QTableView* grid : {ui().PelmGrid, panelUi().DividentsGrid}) {
    emit grid->customContextMenuRequested(QPoint(5, 5));
    const QList<QMenu*> menus = grid->findChildren<QMenu*>();
    ASSERT_FALSE(menus.isEmpty()) << grid->objectName().toStdString();
    QAction* print = nullptr;
    QAction* exports = nullptr;
    for (QAction* action : menus.back()->actions()) {
      if (action->text() == QStringLiteral("Печать отчёта…")) print = action;
      if (action->text() == QStringLiteral("Экспорт отчёта…")) exports = action;
    }
    ASSERT_TRUE(print && exports) << grid->objectName().toStdString();
    menus.back()->close();
    print->trigger();
    exports->trigger();
  }
  EXPECT_EQ(printDialogs, 3);
  EXPECT_EQ(suggested.size(), 5u);
  EXPECT_TRUE(boxes->errors.empty());
  EXPECT_EQ(ReadIni(), iniBefore);  // the report is made from a copy
}

// The window's report never takes the place of its portfolio file, whatever way it is named.
TEST_F(ReportTest, CtrlENeverReplacesThePortfolioFile) {
  WriteIni(SberbankIni());
  const QString hardLink = dir.filePath(QStringLiteral("hard.csv"));
  Open([&](Environment& env) {
    env.askReportPath = [&](QWidget*, const QString&) { return hardLink; };
  });
  ASSERT_TRUE(QFile::exists(IniFile()));
  ASSERT_EQ(
      ::link(QFile::encodeName(IniFile()).constData(), QFile::encodeName(hardLink).constData()), 0);
  const QByteArray before = ReadIni();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(boxes->errors,
            std::vector<QString>{"The report would replace the portfolio file " + IniFile() + "."});
  EXPECT_EQ(ReadIni(), before);
}

// Printed on a printer set to write a PDF file: the file holds the report's figures.
TEST_F(ReportTest, PrintingWritesTheReportOnThePrinterTheDialogSetUp) {
  WriteIni(SberbankIni());
  const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
  Open([&](Environment& env) {
    env.askPrinter = [&](QWidget*, QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(printed);
      return true;
    };
  });
  PressCtrlP();
  EXPECT_TRUE(boxes->errors.empty());

  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), printed, QStringLiteral("-")});
  ASSERT_TRUE(pdftotext.waitForFinished(30000)) << "pdftotext (poppler-utils) did not run";
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QStringLiteral("Портфель на 04.03.2026"))) << text.toStdString();
  // The row as the report lays it out (pdftotext reads the no-break group spaces as plain ones).
  const qsizetype row = text.indexOf(QStringLiteral("SBER"));
  ASSERT_GE(row, 0) << text.toStdString();
  const QString line = text.mid(row, text.indexOf(u'\n', row) - row);
  EXPECT_TRUE(line.contains(QStringLiteral("368 208,00"))) << line.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral("73 848,00"))) << line.toStdString();
}

}  // namespace
}  // namespace pelm::testing

#include <errno.h>

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <functional>

#include "app/grid_model.h"
#include "form_fixture.h"
#include "portfolio/file_calls.h"
#include "portfolio/ini_file.h"

namespace pelm::testing {
namespace {

const QString kDash = QString(QChar(0x2014));

TEST(ErrorBoxText, AppendsAFullStopAfterCharactersAboveIt) {
  struct Case {
    const char16_t* message;
    const char16_t* shown;
  };
  const Case cases[] = {
      {u"'abc' is not a valid floating point value", u"'abc' is not a valid floating point value."},
      {u"Unable to write to /x/mypelm.ini", u"Unable to write to /x/mypelm.ini."},
      {u"Done.", u"Done."},
      {u"Odd-", u"Odd-"},   // '-' comes before '.'
      {u"Why?", u"Why?."},  // '?' comes after it
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorBoxText(QString::fromUtf16(c.message)), QString::fromUtf16(c.shown));
  }
}

// The chart block and the dividend panel cost the start nothing: each is built when first opened.
TEST_F(FormTest, HiddenPartsAreBuiltWhenFirstOpened) {
  struct Case {
    const char* control;  // one of the part's controls
    QWidget* (*opener)(Ui::TMainForm&);
  };
  const Case cases[] = {
      {"DividentsGrid", [](Ui::TMainForm& ui) -> QWidget* { return ui.Label20; }},
      {"Chart1", [](Ui::TMainForm& ui) -> QWidget* { return ui.Statistic; }},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(form->findChild<QWidget*>(QLatin1String(c.control)), nullptr);
    QTest::mouseClick(c.opener(ui()), Qt::LeftButton, {}, QPoint(5, 5));
    QWidget* built = form->findChild<QWidget*>(QLatin1String(c.control));
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->isVisible());
  }
  EXPECT_TRUE(boxes->errors.empty());
}

// While the window is built, the application's font is the window's face for a moment: boxes and
// menus opened afterwards still get the desktop's.
TEST_F(FormTest, TheApplicationKeepsItsFont) {
  const QFont before = QGuiApplication::font();
  ASSERT_NE(before.family(), QStringLiteral("Liberation Sans"));
  Open();
  EXPECT_EQ(form->font().family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(QGuiApplication::font(), before);
}

TEST_F(FormTest, FirstStartShowsDefaultsAndCreatesTheFile) {
  Open();
  EXPECT_EQ(form->size(), QSize(617, 388));
  EXPECT_EQ(Cell(0, 0), kDash);
  EXPECT_EQ(Cell(1, 11), QStringLiteral("0"));
  EXPECT_EQ(Cell(2, 5), QStringLiteral("0,00"));
  EXPECT_EQ(Cell(5, 0), QStringLiteral("0,00"));  // derived by the save at show
  EXPECT_EQ(Cell(13, 3), QStringLiteral("примечание"));
  EXPECT_EQ(Data().DividentsGrid.Cell(2, 63), QStringLiteral("01-01-02"));
  EXPECT_EQ(ui().TotalPies->text(), QStringLiteral("0"));
  EXPECT_EQ(ui().TotalProfitilityPercents->text(), QStringLiteral("0,00"));
  EXPECT_EQ(ui().KeeperRemain->text(), QStringLiteral("0,00"));
  const QByteArray file = ReadIni();
  EXPECT_TRUE(file.startsWith("[Instruments]\r\n0name=\x97\r\n"));
  EXPECT_TRUE(
      file.contains("[Currency]\r\nFullTotalCurrency=0\r\nTotalDividents=0\r\n"
                    "KeeperRemain=0,00\r\n"));
  EXPECT_TRUE(boxes->errors.empty());
}

// The disk does not hold the first frame back: it shows the figures, and the file is written
// right after it.
TEST_F(FormTest, TheStartSaveFollowsTheFirstFrameWhichShowsTheFigures) {
  WriteIni(FiveHoldingsIni());
  bool seen = false;
  QByteArray file;
  QString pies;
  struct FirstFrame : QObject {
    std::function<void()> seen;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (seen && event->type() == QEvent::Paint && qobject_cast<TMainForm*>(watched)) {
        seen();
        seen = nullptr;
      }
      return false;
    }
  } firstFrame;
  firstFrame.seen = [&] {
    seen = true;
    file = ReadIni();
    pies = ui().TotalPies->text();
  };
  qApp->installEventFilter(&firstFrame);
  Open();
  qApp->removeEventFilter(&firstFrame);
  ASSERT_TRUE(seen);
  EXPECT_EQ(pies, QStringLiteral("15"));
  EXPECT_EQ(file, FiveHoldingsIni());
  EXPECT_TRUE(ReadIni().contains("[Currency]\r\nFullTotalCurrency=150\r\n"));
  EXPECT_TRUE(boxes->errors.empty());
}

// Written after the first frame, a start save that fails still says so.
TEST_F(FormTest, AStartSaveThatCannotBeWrittenShowsItsBox) {
  WriteIni(FiveHoldingsIni());
  struct SyncFails {
    SyncFails() {
      fileCalls.fdatasync = [](int) {
        errno = EIO;
        return -1;
      };
    }
    ~SyncFails() { fileCalls = RealFileCalls(); }
  } fault;
  Open();
  ASSERT_EQ(boxes->errors.size(), 1u);
  EXPECT_TRUE(boxes->errors[0].contains(IniFile()));
  EXPECT_EQ(ReadIni(), FiveHoldingsIni());
}

TEST_F(FormTest, GridsShowTheTablesThroughACheckedModel) {
  Open();
  // The testers check each model at once and every change it signals while they live; a
  // fault aborts the test program.
  QAbstractItemModelTester pelmTester(ui().PelmGrid->model(),
                                      QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModelTester dividentsTester(panelUi().DividentsGrid->model(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
  QTableView* grid = ui().PelmGrid;
  // The table's rows and the empty one below them.
  EXPECT_EQ(grid->model()->rowCount(), 13);
  EXPECT_EQ(grid->model()->columnCount(), 14);
  EXPECT_EQ(panelUi().DividentsGrid->model()->rowCount(), 65);
  // Column k begins at 29 + the widths before it + one line each.
  const int starts[] = {29, 105, 133, 171, 209, 247, 285, 323, 361, 399, 437, 475, 513, 551};
  for (int c = 0; c < 14; ++c) {
    EXPECT_EQ(grid->x() + grid->columnViewportPosition(c), starts[c]) << "column " << c;
  }
  EXPECT_EQ(grid->rowHeight(0), 16);  // 15 of cell, 1 of line: ten rows fill 160 pixels
  // A change in the table shows at once, a change in the grid lands in the table.
  Data().PelmGrid.SetCell(0, 2, QStringLiteral("ABC"));
  EXPECT_EQ(grid->model()->index(2, 0).data().toString(), QStringLiteral("ABC"));
  grid->model()->setData(grid->model()->index(4, 13), QStringLiteral("line one\nline two"));
  EXPECT_EQ(Cell(13, 4), QStringLiteral("line one line two"));
}

TEST_F(FormTest, DoubleClickInEitherGridRecalculatesAndSaves) {
  Open();
  Type(1, 0, QStringLiteral("10"));
  Type(3, 0, QStringLiteral("13.2"));
  DoubleClickCell(ui().PelmGrid, 1, 1);
  EXPECT_EQ(Cell(3, 0), QStringLiteral("13,2"));
  EXPECT_EQ(Cell(6, 0), QStringLiteral("132,00"));
  EXPECT_EQ(ui().TotalPriceCurrentBuy->text(), QStringLiteral("132"));
  EXPECT_TRUE(ReadIni().contains("\r\n0buycurrent=13,2\r\n"));

  panelUi().DividentsGrid->show();
  Data().DividentsGrid.SetCell(1, 0, QStringLiteral("2.5"));
  DoubleClickCell(panelUi().DividentsGrid, 0, 0);
  EXPECT_EQ(ui().TotalDividents->text(), QStringLiteral("2,5"));
  EXPECT_TRUE(ReadIni().contains("\r\n0divident=2,5\r\n"));
  EXPECT_TRUE(boxes->errors.empty());
}

TEST_F(FormTest, UnreadableCellShowsTheErrorAndWritesNothing) {
  Open();
  const QByteArray before = ReadIni();
  Type(1, 3, QStringLiteral("abc"));
  DoubleClickCell(ui().PelmGrid, 0, 0);
  ASSERT_EQ(boxes->errors.size(), 1u);
  EXPECT_EQ(boxes->errors[0], QStringLiteral("'abc' is not a valid floating point value."));
  EXPECT_EQ(ReadIni(), before);
}

TEST_F(FormTest, DraggingTheSkinMovesTheWindowWithAnyButton) {
  Open();
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    for (PelmPicture* skin : {ui().InterfaceBitmapUpper, ui().InterfaceBitmapLower}) {
      form->move(100, 100);
      QTest::mousePress(skin, button, {}, QPoint(50, 10));
      QTest::mouseMove(skin, QPoint(80, 30));
      EXPECT_EQ(form->pos(), QPoint(130, 120));
      QTest::mouseRelease(skin, button, {}, QPoint(80, 30));
      QTest::mouseMove(skin, QPoint(10, 10));  // released: no drag any more
      EXPECT_EQ(form->pos(), QPoint(130, 120));
    }
  }
}

TEST_F(FormTest, CollapsesToTheLeftStripAndRestores) {
  Open();
  DoubleClick(ui().InterfaceBitmapUpper, QPoint(200, 10));
  EXPECT_EQ(form->size(), QSize(27, 388));
  EXPECT_TRUE(ui().LeftPanel->isVisible());
  // The double click also released the button: moving does not drag.
  const QPoint pos = form->pos();
  QTest::mouseMove(ui().LeftPanel, QPoint(20, 50));
  EXPECT_EQ(form->pos(), pos);
  DoubleClick(ui().LeftPanel, QPoint(10, 100));
  EXPECT_EQ(form->size(), QSize(617, 388));
  EXPECT_FALSE(ui().LeftPanel->isVisible());

  Dividends().Label20Click();
  DoubleClick(ui().InterfaceBitmapUpper, QPoint(200, 10));
  EXPECT_EQ(form->width(), 27);
  DoubleClick(ui().LeftPanel, QPoint(10, 100));
  EXPECT_EQ(form->width(), 846);
}

// Every way of closing saves what was typed, and none asks a question when the save works.
TEST_F(FormTest, EveryWayOfClosingSaves) {
  struct Case {
    const char* how;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"close button",
       [this] { QTest::mouseClick(ui().CloseButton, Qt::LeftButton, {}, QPoint(7, 7)); }},
      {"Alt+F4",
       [this] {
         form->activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
         QTest::keyClick(form.get(), Qt::Key_F4, Qt::AltModifier);
       }},
      {"the system", [this] { form->CloseWithoutAsking(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    form = nullptr;
    Open();
    Type(0, 2, QString::fromLatin1(c.how));
    c.close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(ReadIni().contains("\r\n2name=" + QByteArray(c.how) + "\r\n"));
    EXPECT_TRUE(boxes->questions.empty());
  }
}

TEST_F(FormTest, FailedSaveAtCloseAsksBeforeLosingEdits) {
  Open();
  const QByteArray saved = ReadIni();
  Type(2, 0, QStringLiteral("x1"));

  boxes->answerYes = false;
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  ASSERT_EQ(boxes->errors.size(), 1u);
  EXPECT_EQ(boxes->errors[0], QStringLiteral("'x1' is not a valid floating point value."));
  ASSERT_EQ(boxes->questions.size(), 1u);
  EXPECT_EQ(boxes->questions[0], QStringLiteral("Изменения не сохранены. Закрыть программу?"));

  boxes->answerYes = true;
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ReadIni(), saved);
}

// Closing because the system asked: a save that cannot succeed just ends, asking nothing.
TEST_F(FormTest, CloseRequestedBySystemEndsEvenWhenTheSaveFails) {
  Open();
  Type(1, 0, QStringLiteral("many"));
  form->CloseWithoutAsking();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(boxes->questions.empty());
}

TEST_F(FormTest, AnOpenCellEditIsSavedAtClose) {
  Open();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTableView* grid = ui().PelmGrid;
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(5, 0));
  QTest::keyClick(grid, 'o');  // opens the editor
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("il"));
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(grid->isAncestorOf(editor));
  ASSERT_EQ(editor->text(), QStringLiteral("oil"));
  form->close();
  EXPECT_TRUE(ReadIni().contains("\r\n5name=oil\r\n"));
}

TEST(StorableText, KeepsOneLineOfCodePageCharacters) {
  struct Case {
    const char16_t* typed;
    const char16_t* kept;
  };
  const Case cases[] = {
      {u"Газпром", u"Газпром"},   {u"a\r\nb\nc\rd", u"a b c d"},
      {u"price €5", u"price €5"},  // the euro sign is in the code page
      {u"日本 Yen", u" Yen"},     {u"emoji 😀!", u"emoji !"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StorableTextValidator::Clean(QString::fromUtf16(c.typed)),
              QString::fromUtf16(c.kept));
  }
}

}  // namespace
}  // namespace pelm::testing

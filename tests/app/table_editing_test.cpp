// Range copy and paste, clearing, undo and redo in the two tables, by key, as a user works.
#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <ctime>

#include "app/grid_model.h"
#include "form_fixture.h"
#include "portfolio/clipboard_block.h"
#include "portfolio/ini_file.h"

namespace pelm::testing {
namespace {

class TableEditingTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    WriteIni(FiveHoldingsIni());
    Open();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  void FocusOn(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }, 2000));
  }
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  }
  void Undo() { Press(Qt::Key_Z, Qt::ControlModifier); }
  void Redo() { Press(Qt::Key_Y, Qt::ControlModifier); }

  // Selects columns left..right of rows top..bottom with the current cell at the top left, the
  // focus in the grid.
  void Select(QTableView* grid, int left, int top, int right, int bottom) {
    FocusOn(grid);
    QAbstractItemModel* m = grid->model();
    grid->setCurrentIndex(m->index(top, left));
    grid->selectionModel()->select(QItemSelection(m->index(top, left), m->index(bottom, right)),
                                   QItemSelectionModel::ClearAndSelect);
  }
  static void PutOnClipboard(const QString& text, const QString& html = {}) {
    auto* mime = new QMimeData;
    if (!text.isNull()) mime->setText(text);
    if (!html.isNull()) mime->setHtml(html);
    QGuiApplication::clipboard()->setMimeData(mime);
  }
  void PasteAt(QTableView* grid, int column, int row) {
    Select(grid, column, row, column, row);
    Press(Qt::Key_V, Qt::ControlModifier);
  }
  QString FileText() { return DecodeCp1251(ReadIni()); }
};

TEST_F(TableEditingTest, CopyPutsTheRangeAsTextAndHtml) {
  Select(ui().PelmGrid, 0, 2, 2, 3);
  Press(Qt::Key_C, Qt::ControlModifier);

  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text(), QStringLiteral("I2\t2\t0,00\nI3\t3\t0,00\n"));
  const CellBlock cells = {{QStringLiteral("I2"), QStringLiteral("2"), QStringLiteral("0,00")},
                           {QStringLiteral("I3"), QStringLiteral("3"), QStringLiteral("0,00")}};
  EXPECT_EQ(BlockFromHtml(mime->html()), cells);
}

TEST_F(TableEditingTest, PastedBlockIsCleanedAndSavedByCtrlS) {
  PutOnClipboard(
      QStringLiteral("Сбербанк ао\t1 250\t285,10 ₽\t7\u00A0500.5\n"
                     "\"Газпром\nао\"\t10\tabc\t1'000\n"));
  const QString derivedBefore = Cell(Pelm::PriceFirst, 1);
  PasteAt(ui().PelmGrid, 0, 1);

  EXPECT_EQ(Cell(Pelm::Name, 1), "Сбербанк ао");
  EXPECT_EQ(Cell(Pelm::Number, 1), "1250");
  EXPECT_EQ(Cell(Pelm::BuyFirst, 1), "285,10");
  EXPECT_EQ(Cell(Pelm::BuyCurrent, 1), "7500,5");
  // A line break cannot live in a cell; a text that is no number comes as it is.
  EXPECT_EQ(Cell(Pelm::Name, 2), "Газпром ао");
  EXPECT_EQ(Cell(Pelm::BuyFirst, 2), "abc");
  EXPECT_EQ(Cell(Pelm::PriceFirst, 1), derivedBefore) << "a paste recomputes nothing";
  EXPECT_TRUE(boxes->messages.empty());

  Data().PelmGrid.SetCell(Pelm::BuyFirst, 2, QStringLiteral("5"));
  Press(Qt::Key_S, Qt::ControlModifier);
  const QString file = FileText();
  EXPECT_TRUE(file.contains(QStringLiteral("1name=Сбербанк ао\r\n")));
  EXPECT_TRUE(file.contains(QStringLiteral("1number=1250\r\n")));
  EXPECT_TRUE(file.contains(QStringLiteral("1buyfirst=285,10\r\n")));
  EXPECT_TRUE(file.contains(QStringLiteral("1buycurrent=7500,5\r\n")));
  EXPECT_TRUE(file.contains(QStringLiteral("2buycurrent=1000\r\n")));
}

TEST_F(TableEditingTest, HtmlIsPastedWhenNoTextIsOffered) {
  PutOnClipboard(QString(), QStringLiteral("<table><tr><td class=x>1&nbsp;250,5&nbsp;руб.</td>"
                                           "<td>2</td></tr></table>"));
  Dividends().Label20Click();
  PasteAt(panelUi().DividentsGrid, 1, 4);
  EXPECT_EQ(Data().DividentsGrid.Cell(Dividents::Amount, 4), "1250,5");
  EXPECT_EQ(Data().DividentsGrid.Cell(Dividents::Date, 4), "2");
}

// A block that would reach a column the recalculation writes, or go past the table's right
// edge, changes nothing, and the box says which cells are in the way.
TEST_F(TableEditingTest, BlockThatDoesNotFitPastesNothing) {
  struct Case {
    bool dividends;
    int column;
    int row;
    const char* block;
    const char* says;
  };
  const Case cases[] = {
      {false, 3, 0, "1\t2\t3\n", "«цена пакета нач.», строка 1"},
      {false, 9, 4, "1\t2\n3\t4\n", "«доходность прод.», строки 5–6"},
      {false, 13, 0, "a\tb\n", "столбцов в блоке 2, а от столбца «примечание» до края таблицы 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    if (c.dividends && !panelUi().DividentsGrid->isVisible()) Dividends().Label20Click();
    QTableView* grid = c.dividends ? panelUi().DividentsGrid : ui().PelmGrid;
    const TextTable before = c.dividends ? Data().DividentsGrid : Data().PelmGrid;
    boxes->messages.clear();
    PutOnClipboard(QString::fromUtf8(c.block));
    PasteAt(grid, c.column, c.row);

    const TextTable& after = c.dividends ? Data().DividentsGrid : Data().PelmGrid;
    for (int row = 0; row < after.RowCount(); ++row)
      for (int column = 0; column < after.ColumnCount(); ++column)
        ASSERT_EQ(after.Cell(column, row), before.Cell(column, row)) << column << "," << row;
    ASSERT_EQ(boxes->messages.size(), 1u);
    EXPECT_TRUE(boxes->messages[0].second.startsWith(QStringLiteral("Блок не вставлен")));
    EXPECT_TRUE(boxes->messages[0].second.contains(QString::fromUtf8(c.says)))
        << boxes->messages[0].second.toStdString();
  }
}

// A short row of a ragged block leaves the cells beside it alone, and the save goes on as usual.
TEST_F(TableEditingTest, RaggedBlockChangesOnlyTheCellsItCovers) {
  PutOnClipboard(QStringLiteral("X\t5\nY"));
  PasteAt(ui().PelmGrid, 0, 2);
  EXPECT_EQ(Cell(Pelm::Name, 2) + u'|' + Cell(Pelm::Number, 2), "X|5");
  EXPECT_EQ(Cell(Pelm::Name, 3) + u'|' + Cell(Pelm::Number, 3), "Y|3");
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(boxes->errors.empty());
  EXPECT_TRUE(FileText().contains(QStringLiteral("3name=Y\r\n3number=3\r\n")));
}

// Processor time of the calling thread: what the window's own work costs between two chances to
// answer, whatever else the machine is busy with.
qint64 ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

// What a page or another program can put on the clipboard: each paste leaves the window
// answering (its thread never works 100 ms between two turns of the event loop) and is refused
// whole, the table as it was, or pasted as the rules say.
TEST_F(TableEditingTest, HostilePastesKeepTheWindowAnswering) {
  constexpr qsizetype kMb = 1024 * 1024;
  const auto html = [](const QString& cell) {
    return QStringLiteral("<table><tr><td>") + cell + QStringLiteral("</td></tr></table>");
  };
  struct Case {
    const char* name;
    QString data;
    bool html;
    int column;
    const char* says;     // the refusal's words, or empty when it is pasted
    QString pasted = {};  // then the cell's new text
  };
  const Case cases[] = {
      {"1 MB of & in one cell", html(QString(kMaxTextLength, u'&')), true, Pelm::Name, "",
       QString(kMaxTextLength, u'&')},
      {"4 MB of nested tables",
       QStringLiteral("<table><tr><td>").repeated(4 * kMb / 15) + QStringLiteral("x"), true,
       Pelm::Name, "", QStringLiteral("x")},
      {"4 MB of digit groups", QStringLiteral("1") + QStringLiteral(" 234").repeated(kMb), false,
       Pelm::Number, "«к-во», строки 2 длиннее"},
      {"a million-column span",
       QStringLiteral("<table><tr><td colspan=1000000>x</td></tr></table>"), true, Pelm::Name,
       "столбцов"},
      {"50 MB of line breaks", QString(50 * kMb, u'\n'), false, Pelm::Name, "знаков"},
      {"20,000 rows", QStringLiteral("x\n").repeated(20'000), false, Pelm::Name, "строк"},
      {"a 10 MB note", QString(10 * kMb, u'n'), false, Pelm::Note,
       "«примечание», строки 2 длиннее"},
      {"a 50 MB name", QString(50 * kMb, u'N'), false, Pelm::Name, "знаков"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextTable before = Data().PelmGrid;
    boxes->messages.clear();
    PutOnClipboard(c.html ? QString() : c.data, c.html ? c.data : QString());
    Select(ui().PelmGrid, c.column, 1, c.column, 1);

    qint64 lastTick = 0;
    qint64 longestWait = 0;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
      const qint64 now = ThreadMs();
      longestWait = std::max(longestWait, now - lastTick);
      lastTick = now;
    });
    const qint64 key = ThreadMs();
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_LT(ThreadMs() - key, 100) << "the key press itself";
    lastTick = ThreadMs();
    ticks.start();
    const bool refused = *c.says != 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return refused ? !boxes->messages.empty() : Cell(c.column, 1) == c.pasted; },
        30'000));
    QTest::qWait(20);  // the frames after it
    ticks.stop();
    EXPECT_LT(longestWait, 100);

    if (refused) {
      ASSERT_EQ(boxes->messages.size(), 1u);
      const QString& said = boxes->messages[0].second;
      EXPECT_TRUE(said.startsWith(QStringLiteral("Блок не вставлен, таблица не изменилась.\n")));
      EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
      for (int row = 0; row < Pelm::kRows; ++row)
        for (int column = 0; column < Pelm::kColumns; ++column)
          ASSERT_EQ(Cell(column, row), before.Cell(column, row)) << column << "," << row;
    } else {
      EXPECT_TRUE(boxes->messages.empty());
      Undo();
      EXPECT_EQ(Cell(c.column, 1), before.Cell(c.column, 1));
    }
  }
}

// Closing while a large block is still being read neither waits for the reading nor lets the
// block land afterwards.
TEST_F(TableEditingTest, ACloseDuringAPasteEndsPromptly) {
  const QString before = Cell(Pelm::Name, 1);
  PutOnClipboard(QString(), QStringLiteral("<table><tr><td>").repeated(kMaxBlockText / 16) +
                                QStringLiteral("x"));
  PasteAt(ui().PelmGrid, 0, 1);
  QElapsedTimer close;
  close.start();
  form->close();
  EXPECT_LT(close.elapsed(), 500);
  QTest::qWait(1000);
  EXPECT_EQ(Cell(Pelm::Name, 1), before);
  EXPECT_FALSE(FileText().contains(QStringLiteral("1name=x")));
}

// Each kind of change is one step back with Ctrl+Z and forward again with Ctrl+Y or
// Ctrl+Shift+Z; the focus is back in the instrument table when the key is pressed.
TEST_F(TableEditingTest, UndoAndRedoEachKindOfChange) {
  struct Case {
    const char* change;
    std::function<void()> make;
    std::function<QString()> read;
    const char* before;
    const char* after;
  };
  QLineEdit* wallet = ui().KeeperRemain;
  QLineEdit* note = ui().Edit1;
  const Case cases[] = {
      {"paste",
       [&] {
         PutOnClipboard(QStringLiteral("X\t7\n"));
         PasteAt(ui().PelmGrid, 0, 3);
       },
       [&] { return Cell(Pelm::Name, 3) + u'|' + Cell(Pelm::Number, 3); }, "I3|3", "X|7"},
      {"typed cell",
       [&] {
         Select(ui().PelmGrid, 2, 5, 2, 5);
         // The first key opens the cell's editor, which takes the rest.
         for (char key : std::string("12.5")) QTest::keyClick(QApplication::focusWidget(), key);
         Press(Qt::Key_Return);
       },
       [&] { return Cell(Pelm::BuyFirst, 5); }, "0,00", "12.5"},
      {"wallet",
       [&] {
         FocusOn(wallet);
         wallet->selectAll();
         QTest::keyClicks(wallet, QStringLiteral("100"));
       },
       [&] { return wallet->text() + u'|' + Data().KeeperRemain; }, "0,00|0,00", "100|100"},
      {"note",
       [&] {
         Select(ui().PelmGrid, 0, 3, 0, 3);  // the note box shows row 3's note
         FocusOn(note);
         note->selectAll();
         QTest::keyClicks(note, QStringLiteral("hold"));
       },
       [&] { return note->text() + u'|' + Cell(Pelm::Note, 3); }, "примечание|примечание",
       "hold|hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.make();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.read() == QString::fromUtf8(c.after); }, 2000))
        << c.read().toStdString();
    FocusOn(ui().PelmGrid);
    Undo();
    EXPECT_EQ(c.read(), QString::fromUtf8(c.before));
    Redo();
    EXPECT_EQ(c.read(), QString::fromUtf8(c.after));
    Undo();
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(c.read(), QString::fromUtf8(c.after));
  }
}

// A recalculation is no step: undo after it gives back the texts as typed, and the next
// save works from them.
TEST_F(TableEditingTest, UndoAfterRecalculationRestoresTypedTexts) {
  Type(Pelm::BuyFirst, 0, QStringLiteral("12.5"));
  Type(Pelm::BuyFirst, 2, QStringLiteral("7"));
  FocusOn(ui().PelmGrid);
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Cell(Pelm::BuyFirst, 0), "12,5");
  EXPECT_TRUE(FileText().contains(QStringLiteral("2buyfirst=7\r\n")));

  Undo();  // the 7, not the recalculation
  EXPECT_EQ(Cell(Pelm::BuyFirst, 2), "0,00");
  EXPECT_EQ(Cell(Pelm::BuyFirst, 0), "12,5");
  Undo();
  EXPECT_EQ(Cell(Pelm::BuyFirst, 0), "0,00");
  Redo();
  EXPECT_EQ(Cell(Pelm::BuyFirst, 0), "12.5");
  Press(Qt::Key_S, Qt::ControlModifier);
  const QString file = FileText();
  EXPECT_TRUE(file.contains(QStringLiteral("0buyfirst=12,5\r\n")));
  EXPECT_TRUE(file.contains(QStringLiteral("2buyfirst=0,00\r\n")));
}

TEST_F(TableEditingTest, DeleteClearsTheTypedCellsOfARangeInOneStep) {
  Press(Qt::Key_S, Qt::ControlModifier);  // derived cells filled
  const TextTable before = Data().PelmGrid;
  Select(ui().PelmGrid, 0, 2, 13, 3);
  Press(Qt::Key_Delete);

  for (int row : {2, 3}) {
    EXPECT_EQ(Cell(Pelm::Name, row), "");
    EXPECT_EQ(Cell(Pelm::Number, row), "0");
    for (int column : {Pelm::BuyFirst, Pelm::BuyCurrent, Pelm::SellCurrent, Pelm::DividendWait})
      EXPECT_EQ(Cell(column, row), "0,00") << column;
    EXPECT_EQ(Cell(Pelm::Note, row), "");
    for (int column : {Pelm::PriceFirst, Pelm::PriceCurrentBuy, Pelm::DividendYield})
      EXPECT_EQ(Cell(column, row), before.Cell(column, row)) << "derived " << column;
  }
  EXPECT_EQ(Cell(Pelm::Name, 5), "I5");

  Undo();
  for (int row = 0; row < Pelm::kRows; ++row)
    for (int column = 0; column < Pelm::kColumns; ++column)
      EXPECT_EQ(Cell(column, row), before.Cell(column, row)) << column << "," << row;
}

TEST_F(TableEditingTest, HistoryHoldsAThousandSteps) {
  for (int i = 1; i <= 1000; ++i) Type(Pelm::Note, 1, QString::number(i));
  FocusOn(ui().PelmGrid);
  for (int i = 0; i < 999; ++i) Undo();
  EXPECT_EQ(Cell(Pelm::Note, 1), "1");
  Undo();
  EXPECT_EQ(Cell(Pelm::Note, 1), "примечание");
}

TEST_F(TableEditingTest, KeysReachEachTable) {
  FocusOn(ui().KeeperRemain);
  Press(Qt::Key_1, Qt::ControlModifier);
  EXPECT_TRUE(ui().PelmGrid->hasFocus());

  // The dividend table is reachable while its panel is open.
  Press(Qt::Key_2, Qt::ControlModifier);
  EXPECT_TRUE(ui().PelmGrid->hasFocus());
  Dividends().Label20Click();
  Press(Qt::Key_2, Qt::ControlModifier);
  EXPECT_TRUE(panelUi().DividentsGrid->hasFocus());
  Press(Qt::Key_1, Qt::ControlModifier);
  EXPECT_TRUE(ui().PelmGrid->hasFocus());
}

TEST_F(TableEditingTest, ContextMenuOffersTheEditingEntries) {
  for (QTableView* grid : {ui().PelmGrid, panelUi().DividentsGrid}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    if (!grid->isVisible()) Dividends().Label20Click();
    Select(grid, 0, 0, 0, 0);
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                            grid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid->viewport(), &event);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 2000));
    QStringList entries;
    for (QAction* action : menu->actions()) entries << action->text();
    menu->close();
    QStringList expected = {QStringLiteral("Копировать"), QStringLiteral("Вставить"),
                            QStringLiteral("Очистить"),   QString(),
                            QStringLiteral("Отменить"),   QStringLiteral("Повторить")};
    // A purchase or sale is the instrument table's alone.
    if (grid == ui().PelmGrid) expected << QString() << QStringLiteral("Докупить / продать…");
    expected << QString() << QStringLiteral("Экспорт отчёта…") << QStringLiteral("Печать отчёта…")
             << QStringLiteral("Цены с биржи…");
    EXPECT_EQ(entries, expected);
  }
}

}  // namespace
}  // namespace pelm::testing

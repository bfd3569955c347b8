/*
 * Checks the panel that shows the selected holding in detail. Selecting a cell fills labels,
 * coloured bars and the note field from that row, and a recalculation fills them again from the
 * new figures. Edits also flow back: note text goes into the table and the wallet text into the
 * portfolio data. The fixture writes its file before a test calls Open, so the window starts with
 * these holdings.
 */
#include "form_fixture.h"

namespace pelm::testing {
namespace {

QColor TextColor(QWidget* w) {
  return w->palette().color(QPalette::WindowText);
}

class DetailPanelTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // Row 0 is left out, so it loads with default values. The first price has a point and the
    // others a comma, which lets the tests see the separator being normalized.
    WriteIni(
        "[Instruments]\r\n"
        "1name=\xd0\xee\xf1\xf1\xe5\xf2\xe8 abc\r\n1number=150\r\n1buyfirst=0.5\r\n"
        "1buycurrent=0,75\r\n1sellcurrent=0,25\r\n1dividents wait=0,05\r\n1note=first note\r\n"
        "2note=second\r\n");
  }
  // Takes the column first, like Cell and Type, and swaps the two for the model.
  void Select(int column, int row) {
    QTableView* grid = ui().PelmGrid;
    grid->setCurrentIndex(grid->model()->index(row, column));
  }
};

TEST_F(DetailPanelTest, ShowsRowZeroAtStartAndTheSelectedRowAfter) {
  Open();
  EXPECT_EQ(ui().Label2->text(), QStringLiteral("— [ 0 ед.]"));
  EXPECT_EQ(ui().Edit1->text(), QStringLiteral("примечание"));

  Select(4, 1);
  EXPECT_EQ(SelectedRow(), 1);
  EXPECT_EQ(ui().Label2->text(), QStringLiteral("Россети ABC [ 150 ед.]"));
  EXPECT_EQ(Cell(2, 1), QStringLiteral("0,5"));  // normalized by the save at show already
  EXPECT_EQ(ui().Label48->text(), QStringLiteral("0,5"));
  EXPECT_EQ(ui().Label49->text(), QStringLiteral("0,75"));
  EXPECT_EQ(TextColor(ui().Label49), QColor(0, 128, 0));
  EXPECT_EQ(TextColor(ui().Label50), QColor(255, 0, 0));
  // The expected dividend of 0,05 over the current price of 0,75 gives 6,67 %.
  EXPECT_EQ(ui().Label47->text(), QStringLiteral("6,67 %"));
  EXPECT_EQ(ui().Shape7->brushColor(), QColor(148, 215, 237));
  EXPECT_EQ(ui().Shape6->brushColor(), QColor(148, 215, 237));
  EXPECT_EQ(ui().Shape8->width(), 125);
  // This bar follows the current price at 125 pixels for each 0,25: 250 at 0,75, then 375 at 1,0
  // below and 875 at 2 in the next test.
  EXPECT_EQ(ui().Shape9->width(), 250);
  EXPECT_EQ(ui().Shape10->width(), 0);
  EXPECT_EQ(ui().Edit1->text(), QStringLiteral("first note"));

  // Moving within the row fills again and normalizes the typed price.
  Type(3, 1, QStringLiteral("1.0"));
  // The column has to differ from the current one, since selecting the same cell again signals no
  // change and would not refill the panel.
  Select(5, 1);
  EXPECT_EQ(Cell(3, 1), QStringLiteral("1,0"));
  EXPECT_EQ(ui().Shape9->width(), 375);
}

// A recalculation refreshes the panel: it shows the selected row as the recalculation left it.
TEST_F(DetailPanelTest, ShowsTheSelectedRowAsTheLastRecalculationLeftIt) {
  Open();
  Select(0, 1);
  // 150 units at 0,75 make 112,50; at the price of 2 typed below they make 300,00, but only after
  // the recalculation.
  EXPECT_EQ(ui().Label52->text(), QStringLiteral("112,50"));
  EXPECT_EQ(ui().Label47->text(), QStringLiteral("6,67 %"));
  Type(3, 1, QStringLiteral("2"));
  EXPECT_EQ(ui().Label52->text(), QStringLiteral("112,50")) << "nothing is recomputed while typing";
  Table().PelmGridDblClick();
  ASSERT_TRUE(boxes->errors.empty());
  EXPECT_EQ(SelectedRow(), 1);
  EXPECT_EQ(ui().Label52->text(), QStringLiteral("300,00"));
  EXPECT_EQ(ui().Label49->text(), QStringLiteral("2"));
  EXPECT_EQ(ui().Label47->text(), Cell(12, 1) + QStringLiteral(" %"));
  EXPECT_EQ(ui().Shape9->width(), 875);
}

TEST_F(DetailPanelTest, TypingANoteChangesTheNoteCellAtEveryKeystroke) {
  Open();
  Select(0, 1);
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  ui().Edit1->setFocus();
  // With the old note selected, the first key replaces it, so the cell holds just that letter.
  ui().Edit1->selectAll();
  QTest::keyClick(ui().Edit1, Qt::Key_D);
  EXPECT_EQ(Cell(13, 1), QStringLiteral("d"));
  QTest::keyClick(ui().Edit1, Qt::Key_X);
  EXPECT_EQ(Cell(13, 1), QStringLiteral("dx"));
  EXPECT_EQ(Cell(13, 0), QStringLiteral("примечание"));
}

TEST_F(DetailPanelTest, AFailedFillNeverWritesTheNoteIntoAnotherRow) {
  Open();
  Select(0, 1);
  Type(3, 2, QStringLiteral("oops"));
  Select(0, 2);  // row 2's buying price does not read
  ASSERT_EQ(boxes->errors.size(), 1u);
  EXPECT_EQ(boxes->errors[0], QStringLiteral("'oops' is not a valid floating point value."));
  EXPECT_EQ(SelectedRow(), 2);
  // The fill stopped at the bad price before reaching the note, so the field still holds row 1's
  // text although row 2 is selected. Edits must follow the row the note came from, not the
  // selected row.
  EXPECT_EQ(ui().Edit1->text(), QStringLiteral("first note"));
  ui().Edit1->setText(QStringLiteral("first note, edited"));
  EXPECT_EQ(Cell(13, 1), QStringLiteral("first note, edited"));
  EXPECT_EQ(Cell(13, 2), QStringLiteral("second"));
}

TEST_F(DetailPanelTest, WalletTextIsNormalizedWhenItLosesFocus) {
  Open();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  ui().KeeperRemain->setFocus();
  ui().KeeperRemain->setText(QStringLiteral("12.50"));
  // Moving the focus away triggers the normalization, which needs an active window; both the field
  // and the stored value must then have the comma.
  ui().Edit1->setFocus();
  EXPECT_EQ(ui().KeeperRemain->text(), QStringLiteral("12,50"));
  EXPECT_EQ(Data().KeeperRemain, QStringLiteral("12,50"));
}

}  // namespace
}  // namespace pelm::testing

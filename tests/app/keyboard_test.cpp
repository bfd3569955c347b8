/*
 * Drives the window with simulated key presses and checks where the focus lands, which view is
 * shown, what the cells hold and what reaches the disk. The tests that press keys activate the
 * window first, because focus and shortcuts depend on it, then place the focus on a chosen
 * control. Press sends its key to whichever widget holds the focus at that moment, so each key
 * starts from where the previous one left things. The chart and table views share one window, and
 * Ctrl+G toggles between them.
 */
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include "form_fixture.h"

namespace pelm::testing {
namespace {

class KeyboardTest : public FormTest {
 protected:
  // Opens the window and gives it the keyboard.
  void OpenActive() {
    Open();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  // Waits up to two seconds for the focus to arrive, so a key pressed next cannot go to the
  // previous control. It returns void because the ASSERT macros leave a function with a plain
  // return; a failure here ends this helper, not the calling test.
  void FocusOn(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }, 2000))
        << widget->objectName().toStdString();
  }
  // The chart block, whichever chart it holds: the history measure hides the pie and bars.
  bool ChartShown() { return chartUi().Shape4->isVisibleTo(form.get()); }
  static QWidget* Focused() { return QApplication::focusWidget(); }
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  }
  // The controls the focus visits when Tab (or Shift+Tab) is pressed `count` times.
  std::vector<QWidget*> Walk(Qt::KeyboardModifiers modifiers, int count) {
    std::vector<QWidget*> visited;
    for (int i = 0; i < count; ++i) {
      // The target is looked up again on every step, so each Tab starts from the control the last
      // one reached. If the focus is lost, a null entry is recorded, which callers have to check
      // for.
      Press(Qt::Key_Tab, modifiers);
      visited.push_back(Focused());
    }
    return visited;
  }
  std::vector<QWidget*> ChartControls() {
    return {chartUi().Chart1,       chartUi().RadioButton1, chartUi().RadioButton2,
            chartUi().RadioButton3, chartUi().RadioButton4, chartUi().RadioButton5,
            chartUi().Panel1};
  }
  std::vector<QWidget*> TableControls() { return {ui().PelmGrid, ui().KeeperRemain, ui().Edit1}; }
};

TEST_F(KeyboardTest, TabAndShiftTabLeaveATableWithoutMovingItsCell) {
  OpenActive();
  Dividends().Label20Click();  // the dividend table too
  for (QTableView* grid : {ui().PelmGrid, panelUi().DividentsGrid}) {
    for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
      SCOPED_TRACE(grid->objectName().toStdString() + (modifiers ? " Shift+Tab" : " Tab"));
      // Row 2, column 1 has neighbours on both sides, so a Tab or Shift+Tab that moved the cell
      // instead of leaving the table would change the current index.
      grid->setCurrentIndex(grid->model()->index(2, 1));
      FocusOn(grid);
      Press(Qt::Key_Tab, modifiers);
      EXPECT_NE(Focused(), grid);
      // The focus must not land on a child of the table either, such as a cell editor; comparing
      // with the table alone would miss that.
      EXPECT_FALSE(grid->isAncestorOf(Focused()));
      EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 1));
    }
  }
}

// Whichever view is shown, Tab and Shift+Tab go round its own controls only, and arrow keys
// cannot reach the measure buttons of the hidden chart.
TEST_F(KeyboardTest, TabNeverReachesAControlOfTheHiddenView) {
  OpenActive();
  struct Case {
    const char* name;
    bool chart;
  };
  // The order matters: both cases share one window, which opens in the table view, and
  // StatisticClick switches it to the chart for the second case.
  for (const Case& c : {Case{"table view", false}, Case{"chart view", true}}) {
    SCOPED_TRACE(c.name);
    if (c.chart) {
      Charts().StatisticClick();
      FocusOn(chartUi().RadioButton1);
    } else {
      FocusOn(ui().Edit1);
    }
    const std::vector<QWidget*> hidden = c.chart ? TableControls() : ChartControls();
    for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
      // Twelve presses are more than the controls listed for either view, so the walk carries on
      // past the first few stops. The Shift+Tab walk starts where the Tab walk ended.
      for (QWidget* w : Walk(modifiers, 12)) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        for (QWidget* other : hidden) {
          EXPECT_FALSE(w == other || other->isAncestorOf(w)) << w->objectName().toStdString();
        }
      }
    }
    if (!c.chart) {
      // An arrow key pressed on a radio button moves the check to another button of its group.
      // Each arrow is therefore tried from the control that follows Edit1, and the focus is put
      // back before the next one.
      for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left}) {
        FocusOn(ui().Edit1);
        Press(Qt::Key_Tab);
        Press(key);
      }
      // Both buttons are checked at once, so they belong to separate groups; an arrow that reached
      // either group would have unchecked one of them.
      EXPECT_TRUE(chartUi().RadioButton1->isChecked());
      EXPECT_TRUE(chartUi().RadioButton4->isChecked());
    }
  }
}

// Ctrl+S and F9 do what a double click on a table does, an open cell edit included.
TEST_F(KeyboardTest, CtrlSAndF9RecalculateAndSaveTakingTheOpenEdit) {
  OpenActive();
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* units;
  };
  // The units differ between the cases, so F9 cannot pass on the values that Ctrl+S left behind.
  for (const Case& c : {Case{"Ctrl+S", Qt::Key_S, Qt::ControlModifier, "7"},
                        Case{"F9", Qt::Key_F9, Qt::NoModifier, "9"}}) {
    SCOPED_TRACE(c.name);
    QTableView* grid = ui().PelmGrid;
    // Type and Cell take the column first, while the model's index takes the row first: this is
    // column 2 of row 0, and the next line selects column 1 of the same row.
    Type(2, 0, QStringLiteral("2,5"));
    grid->setCurrentIndex(grid->model()->index(0, 1));
    FocusOn(grid);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(Focused());
    ASSERT_NE(editor, nullptr) << "F2 opens the cell's editor";
    editor->setText(QString::fromLatin1(c.units));
    // The focus is in the cell's editor now, so the shortcut has to work from there and commit the
    // text before recalculating.
    Press(c.key, c.modifiers);
    EXPECT_EQ(Cell(1, 0), QString::fromLatin1(c.units));
    // With a price of 2,5 the expected product is 17,50 for 7 units and 22,50 for 9.
    EXPECT_EQ(
        Cell(5, 0),
        QString::number(2.5 * QString::fromLatin1(c.units).toInt(), 'f', 2).replace(u'.', u','));
    // The leading line break keeps a key such as 10number from matching.
    EXPECT_TRUE(ReadIni().contains(QByteArray("\r\n0number=") + c.units + "\r\n"));
    EXPECT_EQ(ui().TotalPies->text(), QString::fromLatin1(c.units));
  }
  EXPECT_TRUE(boxes->errors.empty());
}

// Escape leaves the chart view whatever measure it shows, the snapshot history included.
TEST_F(KeyboardTest, EscapeLeavesTheChartViewWhateverTheMeasure) {
  WriteIni(FiveHoldingsIni());
  OpenActive();
  for (QRadioButton* measure : {chartUi().RadioButton1, chartUi().RadioButton2,
                                chartUi().RadioButton3, chartUi().RadioButton6}) {
    SCOPED_TRACE(measure->objectName().toStdString());
    // Ctrl+G toggles, so each pass relies on the Escape of the previous one having brought the
    // table view back.
    Press(Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(ChartShown());
    if (!measure->isChecked()) measure->click();
    ASSERT_TRUE(measure->isChecked());
    FocusOn(measure);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(ChartShown());
    EXPECT_TRUE(ui().PelmGrid->isVisible());
  }
}

TEST_F(KeyboardTest, ShortcutsOpenThePanelSwitchTheViewAndTakeASnapshot) {
  // The snapshot taken at the end is looked for in this folder.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Shortcuts")));
  OpenActive();
  FocusOn(ui().KeeperRemain);

  Press(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(form->width(), 846);
  EXPECT_TRUE(panelUi().DividentsGrid->isVisible());
  Press(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(form->width(), 617);

  // Escape in the table view is left to the controls (a cell edit cancels with it).
  Press(Qt::Key_Escape);
  EXPECT_FALSE(ChartShown());
  Press(Qt::Key_G, Qt::ControlModifier);
  EXPECT_TRUE(ChartShown());
  EXPECT_TRUE(chartUi().Chart1->isVisible());
  FocusOn(chartUi().RadioButton2);
  Press(Qt::Key_Escape);
  EXPECT_FALSE(ChartShown());
  EXPECT_TRUE(ui().PelmGrid->isVisible());
  // Ctrl+G is pressed from a text field here, then from whatever holds the focus in the chart
  // view, so the toggle is tried in both directions.
  FocusOn(ui().Edit1);
  Press(Qt::Key_G, Qt::ControlModifier);
  EXPECT_TRUE(ChartShown());
  Press(Qt::Key_G, Qt::ControlModifier);
  EXPECT_FALSE(ChartShown());

  Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  const QString snapshot =
      dir.filePath(QStringLiteral("Shortcuts/Shortcut 2026-03-04 [09-05].ini"));
  EXPECT_TRUE(QFileInfo::exists(snapshot));
  ASSERT_EQ(boxes->messages.size(), 1u);
  EXPECT_EQ(boxes->messages[0].first, QStringLiteral("Сохранение"));
  EXPECT_TRUE(boxes->errors.empty());
}

TEST_F(KeyboardTest, ToolTipsNameTheShortcuts) {
  Open();
  EXPECT_TRUE(ui().Kamera->toolTip().contains(QStringLiteral("Ctrl+Shift+S")));
  EXPECT_TRUE(ui().Statistic->toolTip().contains(QStringLiteral("Ctrl+G")));
}

}  // namespace
}  // namespace pelm::testing

#pragma once

#include <gtest/gtest.h>
#include <QFile>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "app/chart_view.h"
#include "app/dividend_view.h"
#include "app/environment.h"
#include "app/exchange_view.h"
#include "app/main_form.h"
#include "app/table_view.h"
#include "app/tool_column.h"
#include "app/window_chrome.h"
#include "print_to.h"
#include "ui_chart_block.h"
#include "ui_dividend_panel.h"
#include "ui_main_form.h"

namespace pelm {

// The form's insides that tests look at.
struct FormTestAccess {
  static Ui::TMainForm& Design(TMainForm& form) { return *form.ui_; }
  // The parts built on first use: looking at them builds them.
  static Ui::ChartBlock& ChartBlock(TMainForm& form) { return form.charts_->Block(); }
  static Ui::DividendPanel& DividendPanel(TMainForm& form) { return form.dividends_->Panel(); }
  static Portfolio& Data(TMainForm& form) { return form.portfolio_; }
  static WindowChrome& Chrome(TMainForm& form) { return *form.chrome_; }
  static TableView& Table(TMainForm& form) { return *form.table_; }
  static DividendView& Dividends(TMainForm& form) { return *form.dividends_; }
  static ChartView& Charts(TMainForm& form) { return *form.charts_; }
  static ToolColumn& Tools(TMainForm& form) { return *form.tools_; }
  static ExchangeView& Exchange(TMainForm& form) { return *form.exchange_; }
  static bool StartSavePending(const TMainForm& form) { return form.startSavePending_; }
};

namespace testing {

// Records what the window would have shown in message boxes; answers questions as told.
struct RecordingBoxes : MessageBoxes {
  std::vector<QString> errors;
  std::vector<std::pair<QString, QString>> messages;
  std::vector<QString> questions;
  bool answerYes = false;
  void ShowError(const QString& text) override { errors.push_back(text); }
  void ShowMessage(const QString& caption, const QString& text) override {
    messages.emplace_back(caption, text);
  }
  bool AskYesNo(const QString& text) override {
    questions.push_back(text);
    return answerYes;
  }
  std::vector<QString> changedFiles;  // the files asked about
  bool writeOver = false;
  bool AskWriteOverChanged(const QString& path) override {
    changedFiles.push_back(path);
    return writeOver;
  }
};

struct RecordingShell : Shell {
  std::vector<QString> documents;
  std::vector<QString> programs;
  bool opens = true;   // a program takes every document
  bool starts = true;  // every program starts
  bool OpenDocument(const QString& path) override {
    documents.push_back(path);
    return opens;
  }
  bool StartProgram(const QString& program) override {
    programs.push_back(program);
    return starts;
  }
};

// A window over the portfolio file <dir>/mypelm.ini in its own temporary folder, with snapshots
// in <dir>/Shortcuts.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  QString IniFile() const { return dir.filePath(QStringLiteral("mypelm.ini")); }

  // Five held instruments in rows 0, 2, 3, 5 and 9, holding 1 to 5 units at 10 a unit (150 in
  // all), each expecting a dividend of 0,5 a unit.
  static QByteArray FiveHoldingsIni() {
    QByteArray ini = "[Instruments]\r\n";
    const int rows[] = {0, 2, 3, 5, 9};
    for (int i = 0; i < 5; ++i) {
      const QByteArray r = QByteArray::number(rows[i]);
      ini += r + "name=I" + r + "\r\n" + r + "number=" + QByteArray::number(i + 1) + "\r\n" + r +
             "buycurrent=10\r\n" + r + "dividents wait=0,5\r\n";
    }
    return ini;
  }

  void WriteIni(const QByteArray& bytes) {
    QFile f(IniFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray ReadIni() const {
    QFile f(IniFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Creates and shows the window (running the load and the first save); `seams` sets what a
  // test needs beyond the fixture's own.
  TMainForm& Open(const std::function<void(Environment&)>& seams = {}) {
    Environment env;
    env.iniPath = IniFile();
    env.shortcutsFolder = dir.filePath(QStringLiteral("Shortcuts"));
    env.boxes = boxes;
    env.shell = shell;
    env.clock = [this] { return now; };
    env.calculator = [this] { return calculator; };
    env.makesShortcutsFolder = makesShortcutsFolder;
    // A dialog is answered by the test, never run: by default it is cancelled.
    env.runDialog = [this](QDialog& dialog) { return answerDialog && answerDialog(dialog); };
    if (seams) seams(env);
    form = std::make_unique<TMainForm>(env);
    if (!readOnlyReason.isEmpty()) form->OpenReadOnly(readOnlyReason);
    form->show();
    // The start writes the file right after the first frame.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !FormTestAccess::StartSavePending(*form); }));
    return *form;
  }

  Ui::TMainForm& ui() { return FormTestAccess::Design(*form); }
  Ui::ChartBlock& chartUi() { return FormTestAccess::ChartBlock(*form); }
  Ui::DividendPanel& panelUi() { return FormTestAccess::DividendPanel(*form); }
  Portfolio& Data() { return FormTestAccess::Data(*form); }
  WindowChrome& Chrome() { return FormTestAccess::Chrome(*form); }
  TableView& Table() { return FormTestAccess::Table(*form); }
  DividendView& Dividends() { return FormTestAccess::Dividends(*form); }
  ChartView& Charts() { return FormTestAccess::Charts(*form); }
  ToolColumn& Tools() { return FormTestAccess::Tools(*form); }
  int SelectedRow() { return Table().SelectedRow(); }

  QString Cell(int column, int row) { return Data().PelmGrid.Cell(column, row); }
  void Type(int column, int row, const QString& text) {
    QTableView* grid = ui().PelmGrid;
    grid->model()->setData(grid->model()->index(row, column), text);
  }

  // A real double click: press, release, double click, release.
  static void DoubleClick(QWidget* widget, QPoint pos) {
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &dbl);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
  }
  static void DoubleClickCell(QTableView* grid, int column, int row) {
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    DoubleClick(grid->viewport(), r.center());
  }

  QTemporaryDir dir;
  std::shared_ptr<RecordingBoxes> boxes = std::make_shared<RecordingBoxes>();
  std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
  QDateTime now{QDate(2026, 3, 4), QTime(9, 5, 30)};
  QString calculator = QStringLiteral("test-calculator");  // empty: none installed
  bool makesShortcutsFolder = false;                       // as beside the program
  QString readOnlyReason;  // the window opens read-only for this reason when it is given
  std::function<bool(QDialog&)> answerDialog;  // the dialogs' answers
  std::unique_ptr<TMainForm> form;
};

}  // namespace testing
}  // namespace pelm

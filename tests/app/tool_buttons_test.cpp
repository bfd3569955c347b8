/*
 * Drives the main form's tool buttons and dividend panel, by simulated clicks or by calling the
 * click handler, and checks what the user would see. The tests set up the form's surroundings
 * first (the time in now, the calculator name, the answers that boxes and shell will give), then
 * act, then read what boxes and shell recorded and what lies in the temporary folder. Those
 * records pile up, so a test that acts several times clears them in between before it counts. Two
 * tests need no form: one checks the snapshot's file name, the other the real message boxes.
 */
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "app/snapshot.h"
#include "form_fixture.h"

namespace pelm::testing {
namespace {

// The name is cut to the minute, never rounded, so snapshots within one minute share one file.
TEST(SnapshotPath, NamesTheFileAfterTheMinute) {
  struct Case {
    QDateTime when;
    const char* name;
  };
  // 09:05:59 gives 09-05, and the last millisecond of a day still gives 23-59 of that day. Month,
  // day, hour and minute are padded to two digits; the year is not padded, so 999 stays three
  // digits.
  const Case cases[] = {
      {{QDate(2026, 3, 4), QTime(9, 5, 59)}, "Shortcut 2026-03-04 [09-05].ini"},
      {{QDate(2026, 12, 31), QTime(0, 5)}, "Shortcut 2026-12-31 [00-05].ini"},
      {{QDate(2027, 10, 17), QTime(23, 59, 59, 999)}, "Shortcut 2027-10-17 [23-59].ini"},
      {{QDate(999, 1, 2), QTime(12, 0)}, "Shortcut 999-01-02 [12-00].ini"},
  };
  for (const Case& c : cases) {
    // Both sides go through toNativeSeparators, so the comparison also holds where the separator
    // is a backslash.
    EXPECT_EQ(SnapshotPath(QDir::toNativeSeparators(QStringLiteral("/opt/pelm/Shortcuts")), c.when),
              QDir::toNativeSeparators(QStringLiteral("/opt/pelm/Shortcuts/")) +
                  QString::fromLatin1(c.name));
  }
}

class ToolButtonsTest : public FormTest {
 protected:
  // The path comes back with forward slashes. Tests that compare it with a text shown to the user
  // convert it to native separators first.
  QString Snapshot(const char* name) {
    return dir.filePath(QStringLiteral("Shortcuts/") + QString::fromLatin1(name));
  }
};

TEST_F(ToolButtonsTest, SnapshotWritesADatedCopyAndConfirmsIt) {
  // The folder has to be there before the click: by default a snapshot does not make it and ends
  // in a write error.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Shortcuts")));
  Open();
  // Read before the edits below, to show at the end that a snapshot leaves the portfolio file's
  // bytes alone.
  const QByteArray portfolioFile = ReadIni();
  Type(1, 0, QStringLiteral("3"));
  Type(2, 0, QStringLiteral("1.5"));
  struct Case {
    QTime time;
    const char* name;
  };
  for (const Case& c : {Case{QTime(9, 5, 1), "Shortcut 2026-03-04 [09-05].ini"},
                        Case{QTime(0, 5), "Shortcut 2026-03-04 [00-05].ini"},
                        Case{QTime(23, 59, 59), "Shortcut 2026-03-04 [23-59].ini"}}) {
    // The clock is set before the click because the file name is taken from it. The three times
    // fall in different minutes and so give three files.
    now = QDateTime(QDate(2026, 3, 4), c.time);
    boxes->messages.clear();
    Tools().KameraClick();
    const QString path = QDir::toNativeSeparators(Snapshot(c.name));
    ASSERT_TRUE(QFile::exists(path)) << c.name;
    ASSERT_EQ(boxes->messages.size(), 1u);
    EXPECT_EQ(boxes->messages[0].first, QStringLiteral("Сохранение"));
    EXPECT_EQ(boxes->messages[0].second, QStringLiteral("Состояние сохранено в файл \n") + path);
  }
  EXPECT_EQ(Cell(2, 0), QStringLiteral("1,5"));  // recalculated before the write
  EXPECT_EQ(ReadIni(), portfolioFile);           // the portfolio file itself is not written

  // A second snapshot in the same minute rewrites the same file with the current values.
  now = QDateTime(QDate(2026, 3, 4), QTime(23, 59, 2));
  // The clock now reads 23:59:02, earlier than the last snapshot's 23:59:59 but in the same
  // minute, so the name repeats.
  Type(0, 0, QStringLiteral("Later"));
  Tools().KameraClick();
  QFile again(Snapshot("Shortcut 2026-03-04 [23-59].ini"));
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  // The line breaks on both sides make this match a whole line, not a part of a longer key or
  // value.
  EXPECT_TRUE(again.readAll().contains("\r\n0name=Later\r\n"));
  // Four snapshots, three names: the last one replaced a file and added none.
  EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Shortcuts"))).entryList(QDir::Files).size(), 3);
  EXPECT_TRUE(boxes->errors.empty());
}

// Beside the program the folder is the user's to make; with a file of its own (--file, the data
// folder) the first snapshot makes it.
TEST_F(ToolButtonsTest, WithAFileOfItsOwnTheFirstSnapshotMakesTheFolder) {
  // Set before the form opens. The test makes no Shortcuts folder itself, so the file can exist
  // only if the snapshot made the folder.
  makesShortcutsFolder = true;
  Open();
  QTest::mouseClick(ui().Kamera, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(boxes->errors.empty());
  ASSERT_EQ(boxes->messages.size(), 1u);
  EXPECT_TRUE(QFile::exists(Snapshot("Shortcut 2026-03-04 [09-05].ini")));
}

// The tips say what each button does, in the view it is in.
TEST_F(ToolButtonsTest, TipsNameTheNoteFileTheSnapshotAndTheWayBack) {
  Open();
  EXPECT_EQ(ui().Notopad->toolTip(), QStringLiteral("блокнот: pelmnote.txt"));
  EXPECT_FALSE(ui().Kamera->toolTip().contains(QStringLiteral("сохранить данные")));
  EXPECT_TRUE(ui().Kamera->toolTip().startsWith(QStringLiteral("снимок портфеля")));
  // Kept from the table view, so that the second click can be checked to bring back exactly this
  // text.
  const QString tableTip = ui().Statistic->toolTip();
  QTest::mouseClick(ui().Statistic, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(ui().Statistic->toolTip().startsWith(QStringLiteral("вернуться к таблице")));
  EXPECT_EQ(ui().Statistic->accessibleName(), QStringLiteral("вернуться к таблице"));
  QTest::mouseClick(ui().Statistic, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(ui().Statistic->toolTip(), tableTip);
  EXPECT_EQ(ui().Statistic->accessibleName(), QStringLiteral("показать диаграммы"));
}

// The same click as in the test above but with makesShortcutsFolder left alone: one error box with
// the full path and the system's reason, no confirmation, and the folder still absent.
TEST_F(ToolButtonsTest, SnapshotIntoAMissingFolderShowsTheWriteError) {
  Open();
  QTest::mouseClick(ui().Kamera, Qt::LeftButton, {}, QPoint(10, 10));
  const QString path = QDir::toNativeSeparators(Snapshot("Shortcut 2026-03-04 [09-05].ini"));
  ASSERT_EQ(boxes->errors.size(), 1u);
  EXPECT_EQ(boxes->errors[0], QStringLiteral("Unable to write to ") + path +
                                  QStringLiteral(".\nNo such file or directory."));
  EXPECT_TRUE(boxes->messages.empty());
  EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("Shortcuts"))).exists());
}

TEST_F(ToolButtonsTest, ToolsShowTheirPressedLookWhileHeld) {
  Open();
  struct Tool {
    PelmPicture* button;
    PelmPicture* pressed;
  };
  for (const Tool& t : {Tool{ui().Notopad, ui().note1}, Tool{ui().Calculator, ui().calc1},
                        Tool{ui().Kamera, ui().disk1}}) {
    // The cache key identifies the pixmap's contents, so an equal key after the release means the
    // button has its own picture back, not merely a similar one.
    const qint64 normal = t.button->pixmap().cacheKey();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
      QTest::mousePress(t.button, button, {}, QPoint(10, 10));
      // Compared pixel by pixel with the picture held by the tool's second widget. The right
      // button gives the pressed look too, though it starts nothing.
      EXPECT_EQ(t.button->pixmap().toImage(), t.pressed->pixmap().toImage());
      // Released outside the button: the look comes back and nothing runs.
      QTest::mouseRelease(t.button, button, {}, QPoint(200, 200));
      EXPECT_EQ(t.button->pixmap().cacheKey(), normal);
    }
  }
  // Nothing was cleared in the loop, so these cover all six presses: three tools, two mouse
  // buttons each.
  EXPECT_TRUE(shell->documents.empty());
  EXPECT_TRUE(shell->programs.empty());
  EXPECT_TRUE(boxes->messages.empty());
}

// The note file lives in the working folder; each way it can go ends in the file opened or in
// a word to the user.
TEST_F(ToolButtonsTest, NoteButtonOpensOrOffersToCreateTheNoteFile) {
  const QString workingFolder = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  // The working folder belongs to the whole process. The destructor puts it back even when an
  // ASSERT leaves the test early, so later tests do not run in this test's folder.
  struct Restore {
    QString folder;
    ~Restore() { QDir::setCurrent(folder); }
  } restore{workingFolder};
  const QString note = QDir::toNativeSeparators(dir.filePath(QStringLiteral("pelmnote.txt")));
  const QString question =
      QStringLiteral("Файл заметок не найден:\n") + note + QStringLiteral("\nСоздать его?");
  // The first three flags after the name set the scene, the rest are expectations. opened means
  // that the shell was asked to open the file, not that it managed to: in the last case opens is
  // false and opened is true.
  struct Case {
    const char* name;
    bool exists;
    bool answerYes;
    bool opens;
    bool asked;
    bool opened;
    bool existsAfter;
    bool toldNothingOpens;
  };
  const Case cases[] = {
      {"there: opened", true, false, true, false, true, true, false},
      {"missing, no: nothing made", false, false, true, true, false, false, false},
      {"missing, yes: made empty and opened", false, true, true, true, true, true, false},
      {"there, nothing opens it: said so", true, false, false, false, true, true, true},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the file, since the one before may have left it. Removing a missing
    // file just returns false.
    QFile::remove(note);
    if (c.exists) {
      QFile file(note);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("keep");
    }
    boxes->questions.clear();
    boxes->messages.clear();
    shell->documents.clear();
    boxes->answerYes = c.answerYes;
    shell->opens = c.opens;

    QTest::mouseClick(ui().Notopad, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(boxes->questions, c.asked ? std::vector<QString>{question} : std::vector<QString>{});
    EXPECT_EQ(shell->documents, c.opened ? std::vector<QString>{note} : std::vector<QString>{});
    EXPECT_EQ(QFileInfo::exists(note), c.existsAfter);
    if (c.existsAfter) {
      // 4 is the length of "keep": a file already there must not be emptied. A file made on
      // request has size 0.
      EXPECT_EQ(QFileInfo(note).size(), c.exists ? 4 : 0);
    }
    if (c.toldNothingOpens) {
      ASSERT_EQ(boxes->messages.size(), 1u);
      EXPECT_EQ(boxes->messages[0].first, QStringLiteral("My PELM"));
      EXPECT_TRUE(boxes->messages[0].second.endsWith(u'\n' + note));
    } else {
      EXPECT_TRUE(boxes->messages.empty());
    }
  }
  EXPECT_TRUE(boxes->errors.empty());
}

TEST_F(ToolButtonsTest, CalculatorButtonStartsOneOrSaysWhichItLookedFor) {
  Open();
  QTest::mouseClick(ui().Calculator, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseClick(ui().Calculator, Qt::RightButton, {}, QPoint(10, 10));  // no click
  // One entry after two clicks: the right click added none.
  EXPECT_EQ(shell->programs, std::vector<QString>{QStringLiteral("test-calculator")});
  EXPECT_TRUE(boxes->messages.empty());

  shell->starts = false;
  QTest::mouseClick(ui().Calculator, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(boxes->messages.size(), 1u);
  EXPECT_TRUE(boxes->messages[0].second.contains(QStringLiteral("test-calculator")));

  boxes->messages.clear();
  shell->programs.clear();
  // With an empty name no program is started. The form is already open here, so the name has to be
  // asked for at the click and not remembered from the start.
  calculator.clear();
  QTest::mouseClick(ui().Calculator, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(shell->programs.empty());
  ASSERT_EQ(boxes->messages.size(), 1u);
  EXPECT_EQ(boxes->messages[0].first, QStringLiteral("My PELM"));
  const QString said = boxes->messages[0].second;
  EXPECT_TRUE(said.startsWith(QStringLiteral("Калькулятор не найден."))) << said.toStdString();
  // The message must name each program that was looked for, so the user knows what to install.
  for (const QString& program : CalculatorPrograms()) {
    EXPECT_TRUE(said.contains(program)) << program.toStdString();
  }
}

// Every box answers in Russian; the messages themselves pass through unchanged.
TEST(DesktopBoxesTest, AnswerWithRussianButtons) {
  struct Case {
    BoxKind kind;
    QMessageBox::Icon icon;
    std::vector<std::pair<QMessageBox::StandardButton, const char*>> buttons;
  };
  const Case cases[] = {
      {BoxKind::Error, QMessageBox::Critical, {{QMessageBox::Ok, "ОК"}}},
      {BoxKind::Message, QMessageBox::NoIcon, {{QMessageBox::Ok, "ОК"}}},
      {BoxKind::Question,
       QMessageBox::Question,
       {{QMessageBox::Yes, "Да"}, {QMessageBox::No, "Нет"}}},
  };
  const QString text = QStringLiteral("Состояние сохранено в файл \n/tmp/x.ini");
  for (const Case& c : cases) {
    // The box is built but never shown, so the test waits for no answer.
    const auto box = MakeBox(c.kind, QStringLiteral("Сохранение"), text);
    EXPECT_EQ(box->text(), text);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Сохранение"));
    EXPECT_EQ(box->icon(), c.icon);
    // The count rules out an extra button, which the lookups below would not notice.
    EXPECT_EQ(box->buttons().size(), qsizetype(c.buttons.size()));
    for (const auto& [which, label] : c.buttons) {
      ASSERT_NE(box->button(which), nullptr);
      EXPECT_EQ(box->button(which)->text(), QString::fromUtf8(label));
    }
    if (c.kind == BoxKind::Question) {
      // Enter and Escape both mean No, so a question dismissed without reading agrees to nothing.
      EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
      EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));
    }
  }
}

TEST_F(ToolButtonsTest, DividendPanelOpensAndClosesWithTheToolsAtItsEdge) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Shortcuts")));
  // Opening the temporary QFile creates an empty file, closed again at the end of the statement. b
  // is made before a, and a .txt is added, to show that the list is sorted and holds only .ini
  // files.
  QFile(dir.filePath(QStringLiteral("Shortcuts/b.ini"))).open(QIODevice::WriteOnly);
  QFile(dir.filePath(QStringLiteral("Shortcuts/a.ini"))).open(QIODevice::WriteOnly);
  QFile(dir.filePath(QStringLiteral("Shortcuts/notes.txt"))).open(QIODevice::WriteOnly);
  Open();
  QWidget* panel[] = {panelUi().Label23, panelUi().Shape3, panelUi().DividentsGrid,
                      panelUi().FileListBox1, panelUi().RPanel};
  QWidget* tools[] = {ui().Notopad, ui().Calculator, ui().Kamera, ui().Statistic};
  EXPECT_EQ(panelUi().RPanel->x(), 581);
  EXPECT_EQ(panelUi().DividentsGrid->x(), 600);
  EXPECT_EQ(panelUi().Label23->x(), 605);

  QTest::mouseClick(ui().Label20, Qt::LeftButton, {}, QPoint(5, 5));
  // The form grows by 229, from 617 to 846, and the tools move by the same 229, from 581 to 810.
  // The close button moves by 228, from 596 to 824.
  EXPECT_EQ(form->width(), 846);
  for (QWidget* w : panel) EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
  for (QWidget* w : tools) EXPECT_EQ(w->x(), 810);
  EXPECT_EQ(ui().CloseButton->x(), 824);
  EXPECT_EQ(ui().Label20->text(), QStringLiteral("дивиденды <<"));
  QStringList listed;
  for (int i = 0; i < panelUi().FileListBox1->count(); ++i)
    listed << panelUi().FileListBox1->item(i)->text();
  EXPECT_EQ(listed, QStringList({QStringLiteral("a.ini"), QStringLiteral("b.ini")}));

  QTest::mouseClick(ui().Label20, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(form->width(), 617);
  for (QWidget* w : panel) EXPECT_FALSE(w->isVisible());
  for (QWidget* w : tools) EXPECT_EQ(w->x(), 581);
  EXPECT_EQ(ui().CloseButton->x(), 596);
  EXPECT_EQ(ui().Label20->text(), QStringLiteral("дивиденды >>"));

  // A snapshot just taken is listed the next time the panel opens.
  Tools().KameraClick();
  QTest::mouseClick(ui().Label20, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(panelUi().FileListBox1->count(), 3);
  // The snapshot comes after a.ini and b.ini, so the order ignores case: by character code the
  // capital S would come first.
  EXPECT_EQ(panelUi().FileListBox1->item(2)->text(),
            QStringLiteral("Shortcut 2026-03-04 [09-05].ini"));
}

}  // namespace
}  // namespace pelm::testing

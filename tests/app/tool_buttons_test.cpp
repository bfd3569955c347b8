#include <QDir>

#include "app/snapshot.h"
#include "form_fixture.h"

namespace pelm::testing {
namespace {

TEST(SnapshotPath, NamesTheFileAfterTheMinute) {
  struct Case {
    QDateTime when;
    const char* name;
  };
  const Case cases[] = {
      {{QDate(2026, 3, 4), QTime(9, 5, 59)}, "Shortcut 2026-03-04 [09-05].ini"},
      {{QDate(2026, 12, 31), QTime(0, 5)}, "Shortcut 2026-12-31 [00-05].ini"},
      {{QDate(2027, 10, 17), QTime(23, 59, 59, 999)}, "Shortcut 2027-10-17 [23-59].ini"},
      {{QDate(999, 1, 2), QTime(12, 0)}, "Shortcut 999-01-02 [12-00].ini"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SnapshotPath(QDir::toNativeSeparators(QStringLiteral("/opt/pelm/Shortcuts")), c.when),
              QDir::toNativeSeparators(QStringLiteral("/opt/pelm/Shortcuts/")) +
                  QString::fromLatin1(c.name));
  }
}

class ToolButtonsTest : public FormTest {
 protected:
  QString Snapshot(const char* name) {
    return dir.filePath(QStringLiteral("Shortcuts/") + QString::fromLatin1(name));
  }
};

TEST_F(ToolButtonsTest, SnapshotWritesADatedCopyAndConfirmsIt) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Shortcuts")));
  Open();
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
    now = QDateTime(QDate(2026, 3, 4), c.time);
    boxes->messages.clear();
    form->KameraClick();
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
  Type(0, 0, QStringLiteral("Later"));
  form->KameraClick();
  QFile again(Snapshot("Shortcut 2026-03-04 [23-59].ini"));
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_TRUE(again.readAll().contains("\r\n0name=Later\r\n"));
  EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Shortcuts"))).entryList(QDir::Files).size(), 3);
  EXPECT_TRUE(boxes->errors.empty());
}

TEST_F(ToolButtonsTest, SnapshotIntoAMissingFolderShowsTheWriteError) {
  Open();
  QTest::mouseClick(ui().Kamera, Qt::LeftButton, {}, QPoint(10, 10));
  const QString path = QDir::toNativeSeparators(Snapshot("Shortcut 2026-03-04 [09-05].ini"));
  ASSERT_EQ(boxes->errors.size(), 1u);
  EXPECT_EQ(boxes->errors[0], QStringLiteral("Unable to write to ") + path + u'.');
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
    const qint64 normal = t.button->pixmap().cacheKey();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
      QTest::mousePress(t.button, button, {}, QPoint(10, 10));
      EXPECT_EQ(t.button->pixmap().toImage(), t.pressed->pixmap().toImage());
      // Released outside the button: the look comes back and nothing runs.
      QTest::mouseRelease(t.button, button, {}, QPoint(200, 200));
      EXPECT_EQ(t.button->pixmap().cacheKey(), normal);
    }
  }
  EXPECT_TRUE(shell->documents.empty());
  EXPECT_TRUE(shell->programs.empty());
  EXPECT_TRUE(boxes->messages.empty());
}

TEST_F(ToolButtonsTest, NoteAndCalculatorAskTheShell) {
  Open();
  QTest::mouseClick(ui().Notopad, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseClick(ui().Calculator, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseClick(ui().Calculator, Qt::RightButton, {}, QPoint(10, 10));  // no click
  EXPECT_EQ(shell->documents, std::vector<QString>{QStringLiteral("pelmnote.txt")});
  EXPECT_EQ(shell->programs, std::vector<QString>{QStringLiteral("test-calculator")});
}

TEST_F(ToolButtonsTest, DividendPanelOpensAndClosesWithTheToolsAtItsEdge) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Shortcuts")));
  QFile(dir.filePath(QStringLiteral("Shortcuts/b.ini"))).open(QIODevice::WriteOnly);
  QFile(dir.filePath(QStringLiteral("Shortcuts/a.ini"))).open(QIODevice::WriteOnly);
  QFile(dir.filePath(QStringLiteral("Shortcuts/notes.txt"))).open(QIODevice::WriteOnly);
  Open();
  QWidget* panel[] = {ui().Label23, ui().Shape3, ui().DividentsGrid, ui().FileListBox1,
                      ui().RPanel};
  QWidget* tools[] = {ui().Notopad, ui().Calculator, ui().Kamera, ui().Statistic};
  EXPECT_EQ(ui().RPanel->x(), 581);
  EXPECT_EQ(ui().DividentsGrid->x(), 600);
  EXPECT_EQ(ui().Label23->x(), 605);

  QTest::mouseClick(ui().Label20, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(form->width(), 846);
  for (QWidget* w : panel) EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
  for (QWidget* w : tools) EXPECT_EQ(w->x(), 810);
  EXPECT_EQ(ui().CloseButton->x(), 824);
  EXPECT_EQ(ui().Label20->text(), QStringLiteral("дивиденды <<"));
  QStringList listed;
  for (int i = 0; i < ui().FileListBox1->count(); ++i) listed << ui().FileListBox1->item(i)->text();
  EXPECT_EQ(listed, QStringList({QStringLiteral("a.ini"), QStringLiteral("b.ini")}));

  QTest::mouseClick(ui().Label20, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(form->width(), 617);
  for (QWidget* w : panel) EXPECT_FALSE(w->isVisible());
  for (QWidget* w : tools) EXPECT_EQ(w->x(), 581);
  EXPECT_EQ(ui().CloseButton->x(), 596);
  EXPECT_EQ(ui().Label20->text(), QStringLiteral("дивиденды >>"));

  // A snapshot just taken is listed the next time the panel opens.
  form->KameraClick();
  QTest::mouseClick(ui().Label20, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(ui().FileListBox1->count(), 3);
  EXPECT_EQ(ui().FileListBox1->item(2)->text(), QStringLiteral("Shortcut 2026-03-04 [09-05].ini"));
}

}  // namespace
}  // namespace pelm::testing

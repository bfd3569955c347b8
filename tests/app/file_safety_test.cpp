// The window and its one file: a file changed by someone else is never written over unasked,
// and no edit box cuts a stored text.
#include <QLineEdit>

#include <cerrno>
#include <cstring>

#include "app/grid_model.h"
#include "app/table_view.h"
#include "form_fixture.h"
#include "portfolio/file_calls.h"

namespace pelm::testing {
namespace {

const QByteArray kMine = "[Instruments]\r\n0name=Mine\r\n[Currency]\r\nKeeperRemain=5\r\n";
const QByteArray kTheirs =
    "; theirs\r\n[Instruments]\r\n0name=Theirs\r\n[Currency]\r\nKeeperRemain=7\r\n";

class FileSafetyTest : public FormTest {
 protected:
  void PressCtrlS() {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ui().PelmGrid->setFocus();
    QTest::keyClick(ui().PelmGrid, Qt::Key_S, Qt::ControlModifier);
  }
};

// Every sync of a folder fails (EIO) while it lives.
struct FailingFolderSync {
  FailingFolderSync() {
    fileCalls.fsync = [](int) {
      errno = EIO;
      return -1;
    };
  }
  ~FailingFolderSync() { fileCalls = RealFileCalls(); }
};

TEST_F(FileSafetyTest, AFileChangedOutsideIsWrittenOverOnlyWhenTheUserSaysSo) {
  for (const bool writeOver : {true, false}) {
    SCOPED_TRACE(writeOver ? "write mine" : "keep theirs");
    WriteIni(kMine);
    Open();
    WriteIni(kTheirs);
    boxes->changedFiles.clear();
    boxes->writeOver = writeOver;
    Table().PelmGridDblClick();
    EXPECT_EQ(boxes->changedFiles, std::vector<QString>{IniFile()});
    EXPECT_TRUE(boxes->errors.empty());
    if (writeOver) {
      const QByteArray saved = ReadIni();
      EXPECT_TRUE(saved.startsWith("; theirs\r\n"));  // their other lines stay
      EXPECT_TRUE(saved.contains("\r\n0name=Mine\r\n"));
      EXPECT_TRUE(saved.contains("\r\nKeeperRemain=5\r\n"));
    } else {
      // Theirs, on disk and now in the window too.
      EXPECT_EQ(ReadIni(), kTheirs);
      EXPECT_EQ(Cell(Pelm::Name, 0), QStringLiteral("Theirs"));
      EXPECT_EQ(ui().KeeperRemain->text(), QStringLiteral("7"));
    }
    // Either way the file is the window's own again: the next save asks nothing.
    Table().PelmGridDblClick();
    EXPECT_EQ(boxes->changedFiles.size(), 1u);
    EXPECT_TRUE(ReadIni().contains(writeOver ? "0name=Mine" : "0name=Theirs"));
    form.reset();
  }
}

TEST_F(FileSafetyTest, AClosingWithNobodyToAskLeavesAChangedFileAlone) {
  WriteIni(kMine);
  Open();
  WriteIni(kTheirs);
  form->CloseWithoutAsking();
  EXPECT_TRUE(boxes->changedFiles.empty());
  EXPECT_EQ(ReadIni(), kTheirs);
}

// A save that put the new file in place but could not sync its folder says so, and the file is
// the window's own all the same: the next save and the close by a signal write it as usual.
TEST_F(FileSafetyTest, AFileInPlaceIsTheWindowsOwnWhateverFailedAfter) {
  WriteIni(kMine);
  Open();
  const FailingFolderSync failing;
  const QString notDurable = "The new contents are in " + IniFile() +
                             " but may not survive a power loss: its folder could not be synced (" +
                             QString::fromLocal8Bit(std::strerror(EIO)) + ")";
  Type(Pelm::Number, 0, QStringLiteral("1300"));
  PressCtrlS();
  EXPECT_EQ(boxes->errors, std::vector<QString>{notDurable});
  EXPECT_TRUE(ReadIni().contains("\r\n0number=1300\r\n"));

  Type(Pelm::Number, 0, QStringLiteral("1400"));
  PressCtrlS();
  EXPECT_EQ(boxes->errors.size(), 2u);
  EXPECT_TRUE(ReadIni().contains("\r\n0number=1400\r\n"));

  Type(Pelm::Number, 0, QStringLiteral("1500"));
  form->CloseWithoutAsking();  // what a termination signal does
  EXPECT_TRUE(ReadIni().contains("\r\n0number=1500\r\n"));
  EXPECT_TRUE(boxes->changedFiles.empty());
}

// Once the window took the file another program wrote, no undo writes a value from before.
TEST_F(FileSafetyTest, UndoStopsWhereTheFileWasTaken) {
  WriteIni(kMine);
  Open();
  Type(Pelm::Number, 0, QStringLiteral("1200"));
  PressCtrlS();
  WriteIni("[Instruments]\r\n0name=Theirs\r\n0number=1500\r\n");
  PressCtrlS();  // "keep the file as it is"
  ASSERT_EQ(boxes->changedFiles.size(), 1u);
  ASSERT_EQ(Cell(Pelm::Number, 0), QStringLiteral("1500"));
  QTest::keyClick(ui().PelmGrid, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(Pelm::Number, 0), QStringLiteral("1500"));
  form->close();
  EXPECT_TRUE(ReadIni().contains("\r\n0number=1500\r\n"));
}

TEST_F(FileSafetyTest, LongTextsAreKeptWholeAndATooLongPasteIsRefusedAloud) {
  const QString note = QString(40'000, u'n') + QStringLiteral("end");
  WriteIni("[Instruments]\r\n0note=" + note.toLatin1() + "\r\n");
  Open();  // row 0 selected: its note fills the note box
  EXPECT_EQ(ui().Edit1->text(), note);
  ui().Edit1->setFocus();
  ui().Edit1->end(false);
  ui().Edit1->insert(QStringLiteral(" more"));
  EXPECT_EQ(Cell(Pelm::Note, 0), note + QStringLiteral(" more"));

  ui().Edit1->insert(QString(kMaxTextLength, u'x'));
  EXPECT_EQ(ui().Edit1->text(), note + QStringLiteral(" more"));
  EXPECT_EQ(boxes->errors, std::vector<QString>{TooLongText()});

  form->close();
  EXPECT_TRUE(ReadIni().contains("\r\n0note=" + note.toLatin1() + " more\r\n"));
}

// Without a lock the window opens read-only: it says so once at start, shows the figures, and
// refuses every save to the file with that reason; the file stays as it was.
TEST_F(FileSafetyTest, AWindowWithoutALockSavesNothingAndSaysWhy) {
  WriteIni(FiveHoldingsIni());
  const QString reason = QStringLiteral("it is open read-only, as no lock file here could be made");
  readOnlyReason = reason;
  Open();
  EXPECT_EQ(boxes->errors,
            std::vector<QString>{ErrorBoxText(ReadOnlyStartText(IniFile(), reason))});
  EXPECT_EQ(ui().FullTotalCurrency->text(), QStringLiteral("150"));
  EXPECT_EQ(ReadIni(), FiveHoldingsIni());

  Type(Pelm::Number, 0, QStringLiteral("7"));
  Table().PelmGridDblClick();
  ASSERT_EQ(boxes->errors.size(), 2u);
  EXPECT_EQ(boxes->errors[1], ErrorBoxText(NotWrittenError(IniFile(), reason).Message()));
  EXPECT_EQ(ui().FullTotalCurrency->text(), QStringLiteral("210"));  // recalculated all the same
  form->CloseWithoutAsking();
  EXPECT_EQ(ReadIni(), FiveHoldingsIni());
}

}  // namespace
}  // namespace pelm::testing

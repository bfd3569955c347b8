// The window and its one file: a file changed by someone else is never written over unasked,
// and no edit box cuts a stored text.
#include <QLineEdit>

#include "app/grid_model.h"
#include "app/table_view.h"
#include "form_fixture.h"

namespace pelm::testing {
namespace {

const QByteArray kMine = "[Instruments]\r\n0name=Mine\r\n[Currency]\r\nKeeperRemain=5\r\n";
const QByteArray kTheirs =
    "; theirs\r\n[Instruments]\r\n0name=Theirs\r\n[Currency]\r\nKeeperRemain=7\r\n";

using FileSafetyTest = FormTest;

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

// A portfolio file that exists but cannot be read when the window starts: the user is told,
// and nothing the window does afterwards writes over it.

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include "app/data_location.h"
#include "form_fixture.h"
#include "portfolio/file_calls.h"

namespace pelm::testing {
namespace {

const QByteArray kStored =
    "[Instruments]\r\n0name=Gazprom\r\n0number=100\r\n0buycurrent=12,5\r\n"
    "[Currency]\r\nKeeperRemain=5321,77\r\n";

// The first open fails as a flaky disk or a file held by a backup program would make it fail;
// every later one works.
class FirstOpenFails {
 public:
  FirstOpenFails() {
    failed = false;
    fileCalls.open = [](const char* path, int flags, mode_t mode) {
      if (!failed) {
        failed = true;
        errno = EIO;
        return -1;
      }
      return RealFileCalls().open(path, flags, mode);
    };
  }
  ~FirstOpenFails() { fileCalls = RealFileCalls(); }

 private:
  static inline bool failed = false;
};

class UnreadableFileTest : public FormTest {
 protected:
  void OpenUnreadable() {
    WriteIni(kStored);
    FirstOpenFails fault;
    Open();
    ASSERT_EQ(boxes->errors, std::vector<QString>{"Unable to read " + IniFile() +
                                                  ": Input/output error. Changes will not be "
                                                  "saved to this file."});
    boxes->errors.clear();
  }
  QString NotWritten() const {
    return "Changes were not written to " + IniFile() + ": the file could not be read at start.";
  }
};

TEST_F(UnreadableFileTest, StartsWithTheDefaultsAndSaysWhyOnce) {
  OpenUnreadable();
  EXPECT_EQ(form->size(), QSize(617, 388));
  EXPECT_EQ(Cell(0, 0), QStringLiteral("—"));
  EXPECT_EQ(ui().KeeperRemain->text(), QStringLiteral("0,00"));
  EXPECT_EQ(Cell(5, 0), QStringLiteral("0,00"));  // the recalculation at show still ran
  EXPECT_TRUE(boxes->errors.empty());
  EXPECT_EQ(ReadIni(), kStored);
}

TEST_F(UnreadableFileTest, DoubleClickAndCloseReportTheChangesNotWritten) {
  OpenUnreadable();
  Type(0, 1, QStringLiteral("Lukoil"));
  DoubleClickCell(ui().PelmGrid, 0, 1);
  EXPECT_EQ(boxes->errors, std::vector<QString>{NotWritten()});
  EXPECT_EQ(ReadIni(), kStored);

  boxes->answerYes = false;
  EXPECT_FALSE(form->close());
  EXPECT_EQ(boxes->errors.size(), 2u);
  EXPECT_EQ(boxes->errors.back(), NotWritten());
  EXPECT_EQ(boxes->questions,
            std::vector<QString>{QStringLiteral("Изменения не сохранены. Закрыть программу?")});

  boxes->answerYes = true;
  EXPECT_TRUE(form->close());
  EXPECT_EQ(ReadIni(), kStored);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"mypelm.ini"});
}

TEST_F(UnreadableFileTest, ASystemCloseWritesNothingEither) {
  OpenUnreadable();
  Type(0, 1, QStringLiteral("Lukoil"));
  form->CloseWithoutAsking();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(boxes->questions.empty());
  EXPECT_EQ(ReadIni(), kStored);
}

TEST_F(UnreadableFileTest, ASnapshotStillKeepsTheChanges) {
  OpenUnreadable();
  ASSERT_TRUE(QDir(dir.path()).mkdir("Shortcuts"));
  Type(0, 1, QStringLiteral("Lukoil"));
  Tools().KameraClick();
  const QStringList snapshots = QDir(dir.filePath("Shortcuts")).entryList(QDir::Files);
  ASSERT_EQ(snapshots.size(), 1);
  QFile snapshot(dir.filePath("Shortcuts/" + snapshots[0]));
  ASSERT_TRUE(snapshot.open(QIODevice::ReadOnly));
  EXPECT_TRUE(snapshot.readAll().contains("\r\n1name=Lukoil\r\n"));
  EXPECT_EQ(ReadIni(), kStored);
}

TEST_F(UnreadableFileTest, SomethingThatIsNotAFileIsReportedByTheLoad) {
  ASSERT_EQ(mkfifo(QFile::encodeName(IniFile()).constData(), 0600), 0);
  const DataLocation location =
      DecideDataLocation(ProbeLocation(dir.filePath("mypelm"), {}, dir.filePath("data"), {}));
  EXPECT_EQ(location.error, "");
  EXPECT_EQ(location.iniPath, IniFile());
  Open();
  EXPECT_EQ(boxes->errors,
            std::vector<QString>{"Unable to read " + IniFile() +
                                 ": it is not a regular file. Changes will not be saved to this "
                                 "file."});
  EXPECT_FALSE(QFileInfo(IniFile()).isFile());
}

TEST_F(FormTest, LeftoversOfAnInterruptedSaveGoAtStart) {
  WriteIni(kStored);
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const QString leftover =
      dir.filePath(QStringLiteral(".mypelm.ini~pelm-save-%1-q7w8e9").arg(gone));
  QFile file(leftover);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Instruments]\r\n0na");
  file.close();
  Open();
  EXPECT_FALSE(QFileInfo::exists(leftover));
  EXPECT_EQ(Cell(0, 0), QStringLiteral("Gazprom"));
}

}  // namespace
}  // namespace pelm::testing

// The printing module is loaded only from an absolute folder beside the program, never from
// the working folder.
#include "reports/print_loader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "portfolio/errors.h"
#include "print_to.h"

namespace pelm {
namespace {

TEST(PrintModuleFolderTest, IsFoundFromTheProgramsOwnPlace) {
  const QString program = QStringLiteral(PELM_EXECUTABLE);
  const QString folder = PrintModuleFolder(program);
  EXPECT_TRUE(QDir::isAbsolutePath(folder)) << folder.toStdString();
  EXPECT_TRUE(QFileInfo(PrintModulePath(folder)).isFile()) << folder.toStdString();
  // A program known only by a relative path or not at all names no folder.
  for (const char* path : {"mypelm", "app/mypelm", "./mypelm", ""}) {
    EXPECT_EQ(PrintModuleFolder(QString::fromUtf8(path)), QString()) << path;
  }
}

// A working module under a relative folder name is not loaded: the name would be taken
// from the working folder, where anyone may have dropped a library.
TEST(PrintWithModuleTest, RefusesAFolderThatIsNotAbsolute) {
  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(work.path()));
  ASSERT_TRUE(QDir().mkpath(QStringLiteral("mod")));
  ASSERT_TRUE(
      QFile::copy(QStringLiteral(PELM_PRINT_MODULE), PrintModulePath(QStringLiteral("mod"))));
  int dialogs = 0;
  PrintJob job;
  job.askPrinter = [&dialogs](QWidget*, QPrinter&) {
    ++dialogs;
    return false;
  };
  for (const char* folder : {"mod", "./mod"}) {
    try {
      PrintWithModule(QString::fromUtf8(folder), nullptr, job);
      ADD_FAILURE() << "printed through '" << folder << "'";
    } catch (const PelmError& e) {
      EXPECT_EQ(e.Headline(), QStringLiteral("Unable to print the report"));
    }
  }
  EXPECT_EQ(dialogs, 0);
  ASSERT_TRUE(QDir::setCurrent(before));
}

}  // namespace
}  // namespace pelm

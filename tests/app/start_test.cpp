// The start of the program: a termination asked for while a start box waits for its answer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "app/environment.h"
#include "app/main_form.h"
#include "app/quit_on_signals.h"
#include "app/run_window.h"

namespace pelm {
namespace {

// Real error boxes, as the desktop shows them. Each one gets a termination signal soon after it
// comes up; a person would answer it (OK) only a while later.
struct SignalledBoxes : MessageBoxes {
  int shown = 0;
  int answered = 0;  // boxes still waiting when the person's answer came
  void ShowError(const QString& text) override {
    ++shown;
    const auto box = MakeBox(BoxKind::Error, AppTitle(), text);
    QMessageBox* b = box.get();
    QTimer::singleShot(50, [] { std::raise(SIGTERM); });
    QTimer::singleShot(400, b, [this, b] {
      if (b->isVisible()) ++answered;
      b->buttons().front()->click();
    });
    box->exec();
  }
  void ShowMessage(const QString&, const QString&) override {}
  bool AskYesNo(const QString&) override { return false; }
};

TEST(Start, ASignalDuringAStartBoxClosesItAndEndsTheProgram) {
  const struct {
    const char* when;
    QByteArray file;
  } cases[] = {
      {"the file cannot be read", QByteArray("\xFF\xFE[\0I\0", 6)},
      {"a cell is not a number",
       "[Instruments]\r\n0number=47\xEE"
       "0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("mypelm.ini"));
    {
      QFile f(ini);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.file);
    }
    auto boxes = std::make_shared<SignalledBoxes>();
    Environment env;
    env.iniPath = ini;
    env.shortcutsFolder = dir.filePath(QStringLiteral("Shortcuts"));
    env.boxes = boxes;
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.calculator = [] { return QString(); };

    QuitOnSignals quit;
    TMainForm form(env);
    // Were the loop to run on with no window, this ends it and the test fails.
    bool stuck = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&stuck] {
      stuck = true;
      QCoreApplication::exit(1);
    });
    watchdog.start(5000);
    EXPECT_EQ(RunWindow(form, quit), 0);
    EXPECT_FALSE(stuck);
    EXPECT_EQ(boxes->shown, 1);
    EXPECT_EQ(boxes->answered, 0);  // the signal closed the box: no wait for a person
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(QFile(ini).size(), c.file.size());  // nothing could be saved, nothing was
  }
}

TEST(Start, EverySignalIsARequest) {
  QuitOnSignals quit;
  int requests = 0;
  quit.SetAction([&requests] { ++requests; });
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const int before = requests;
    std::raise(signal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests == before + 1; }, 2000)) << signal;
  }
  EXPECT_TRUE(quit.Requested());
}

}  // namespace
}  // namespace pelm

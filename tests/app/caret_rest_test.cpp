#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>
#include <QTimerEvent>
#include <utility>

#include "caret_rest.h"

namespace pelm {
namespace {

// Counts the timer events that reach an edit box or its line control: its caret blink.
class BlinkCounter : public QObject {
 public:
  explicit BlinkCounter(QLineEdit* edit) : edit_(edit) { qApp->installEventFilter(this); }
  ~BlinkCounter() override { qApp->removeEventFilter(this); }
  int Take() { return std::exchange(count_, 0); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Timer && (watched == edit_ || watched->parent() == edit_))
      ++count_;
    return false;
  }

 private:
  QLineEdit* edit_;
  int count_ = 0;
};

TEST(CaretRestTest, BlinkStopsAfterTheQuietTimeAndComesBackWithInput) {
  QApplication::setCursorFlashTime(200);
  QLineEdit edit;
  edit.show();
  edit.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
  edit.setFocus();
  ASSERT_TRUE(edit.hasFocus());

  CaretRest rest(nullptr, 400);
  BlinkCounter blinks(&edit);
  QTest::qWait(300);
  EXPECT_GT(blinks.Take(), 0) << "the caret blinks while the user works";
  EXPECT_FALSE(rest.Resting());

  ASSERT_TRUE(QTest::qWaitFor([&] { return rest.Resting(); }, 2000));
  blinks.Take();
  QTest::qWait(500);
  EXPECT_EQ(blinks.Take(), 0) << "a resting caret wakes nothing";
  EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0);

  QTest::keyClick(&edit, Qt::Key_A);
  EXPECT_FALSE(rest.Resting());
  EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 200);
  QTest::qWait(250);
  EXPECT_GT(blinks.Take(), 0) << "a key wakes the blink";
}

}  // namespace
}  // namespace pelm

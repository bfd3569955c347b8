#include "app/after_first_frame.h"

#include <QEvent>
#include <QMetaObject>
#include <utility>

namespace pelm {

namespace {

// Watches the window until its first paint, then goes with the action it queued.
class FirstFrameWatch : public QObject {
 public:
  FirstFrameWatch(QWidget& window, std::function<void()> action)
      : QObject(&window), action_(std::move(action)) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      // Children paint after the window itself: queued, the action waits for the whole frame.
      QMetaObject::invokeMethod(
          this,
          [this] {
            action_();
            deleteLater();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void AfterFirstFrame(QWidget& window, std::function<void()> action) {
  new FirstFrameWatch(window, std::move(action));
}

}  // namespace pelm

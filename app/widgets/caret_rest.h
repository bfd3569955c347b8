#pragma once

#include <QObject>
#include <QTimer>

namespace pelm {

// Lets the text caret rest as desktops do: it blinks while the user works and stays lit once
// there has been no input for a while, so an idle window with the focus in an edit box wakes
// nothing. Installed once on the application; every key, click or wheel turn wakes the blink.
class CaretRest : public QObject {
  Q_OBJECT

 public:
  static constexpr int kRestAfterMs = 10000;

  // Watches the application's input; the desktop's own blink rate is kept for when it blinks.
  explicit CaretRest(QObject* parent = nullptr, int restAfterMs = kRestAfterMs);
  ~CaretRest() override;

  bool Resting() const { return resting_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Wake();
  void Rest();

  int flashTime_;
  bool resting_ = false;
  QTimer restTimer_;
};

}  // namespace pelm

#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QSocketNotifier;

namespace pelm {

// Termination requests (SIGTERM, SIGINT, SIGHUP) reach the program as a call of its quit action
// on the window's thread. Nobody is there to answer a box then (a logout ends in a kill if the
// program waits): a modal box or dialog is closed as its Escape would close it, and the action
// runs once the code that opened it has gone on. A request that comes before the action is set
// (during the start) closes the start's boxes and is kept for the start to see. Every later
// signal is a request again.
class QuitOnSignals : public QObject {
 public:
  QuitOnSignals();
  ~QuitOnSignals() override;
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

  void SetAction(std::function<void()> quit);
  // A termination was asked for.
  bool Requested() const { return requested_; }

 private:
  void Deliver();

  std::function<void()> action_;
  bool requested_ = false;
  QSocketNotifier* notifier_ = nullptr;
  QTimer boxClosed_;  // looks again while a box is up, or the start still runs
  int closeTries_ = 0;
};

}  // namespace pelm

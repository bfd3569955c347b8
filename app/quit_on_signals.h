#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QSocketNotifier;

namespace pelm {

// Termination requests (SIGTERM, SIGINT, SIGHUP) reach the program as a call of its quit action
// on the window's thread. A request that comes while a modal box waits for its answer is kept
// until the box is closed; one that comes before the action is set (a box during the start) is
// kept for the start to see. Every later signal is a request again.
class QuitOnSignals : public QObject {
 public:
  QuitOnSignals();
  ~QuitOnSignals() override;
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

  // Whether a modal box up at the time of the request is answered first.
  enum class Boxes { Answered, Closed };
  void SetAction(std::function<void()> quit, Boxes boxes = Boxes::Answered);
  // A termination was asked for.
  bool Requested() const { return requested_; }

 private:
  void Deliver();

  std::function<void()> action_;
  Boxes boxes_ = Boxes::Answered;
  bool requested_ = false;
  QSocketNotifier* notifier_ = nullptr;
  QTimer boxClosed_;  // looks again while a modal box is up
};

}  // namespace pelm

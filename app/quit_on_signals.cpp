#include "app/quit_on_signals.h"

#include <QApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#endif

namespace pelm {

namespace {

constexpr int kBoxPollMs = 100;

#ifdef Q_OS_UNIX
int signalPipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}
#endif

}  // namespace

QuitOnSignals::QuitOnSignals() {
  boxClosed_.setInterval(kBoxPollMs);
  connect(&boxClosed_, &QTimer::timeout, this, &QuitOnSignals::Deliver);
#ifdef Q_OS_UNIX
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char bytes[64];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    requested_ = true;
    Deliver();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : kSignals) sigaction(sig, &action, nullptr);
#endif
}

QuitOnSignals::~QuitOnSignals() {
#ifdef Q_OS_UNIX
  if (!notifier_) return;
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals) sigaction(sig, &action, nullptr);
  delete notifier_;
  ::close(signalPipe[0]);
  ::close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
#endif
}

void QuitOnSignals::SetAction(std::function<void()> quit, Boxes boxes) {
  action_ = std::move(quit);
  boxes_ = boxes;
}

void QuitOnSignals::Deliver() {
  // The box's answer comes first: ending under it would leave the user's question unanswered
  // and the start half done.
  if (boxes_ == Boxes::Answered && QApplication::activeModalWidget()) {
    boxClosed_.start();
    return;
  }
  boxClosed_.stop();
  if (action_) action_();
}

}  // namespace pelm

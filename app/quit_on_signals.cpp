#include "app/quit_on_signals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#endif

namespace pelm {

namespace {

constexpr int kBoxPollMs = 50;
// A box that will not close (Escape means nothing to it) holds the end no longer than this.
constexpr int kCloseTries = 20;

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
    closeTries_ = 0;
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

void QuitOnSignals::SetAction(std::function<void()> quit) {
  action_ = std::move(quit);
}

void QuitOnSignals::Deliver() {
  // The box goes first, and the code that opened it goes on as after its Escape: ending under
  // it would leave that code half done.
  if (QWidget* box = QApplication::activeModalWidget(); box && closeTries_ < kCloseTries) {
    ++closeTries_;
    box->close();
    boxClosed_.start();
    return;
  }
  // The start still runs: it sees the request when it is done, and a box it opens meanwhile
  // is closed too.
  if (!action_) {
    boxClosed_.start();
    return;
  }
  boxClosed_.stop();
  action_();
}

}  // namespace pelm

// Start-up probe: shows a window and ends the process at its first paint, so the wall time of a
// run is the time from process start to the window on screen. Built twice: as a bare Qt window
// and as the real main window over a portfolio file.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdlib>

#ifdef PELM_PROBE_MAIN_WINDOW
#include "app/environment.h"
#include "app/main_form.h"
#endif

namespace {

class ExitAtFirstPaint : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) std::_Exit(0);
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ExitAtFirstPaint exitAtFirstPaint;
#ifdef PELM_PROBE_MAIN_WINDOW
  // argv[1]: the program's path; its portfolio file lies beside it.
  pelm::TMainForm window(pelm::DesktopEnvironment(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                                            : QStringLiteral("mypelm")));
#else
  QWidget window;
  window.resize(617, 388);
#endif
  window.installEventFilter(&exitAtFirstPaint);
  window.show();
  return app.exec();
}

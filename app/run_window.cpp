#include "app/run_window.h"

#include <QCoreApplication>

#include "app/main_form.h"
#include "app/quit_on_signals.h"

namespace pelm {

int RunWindow(TMainForm& form, QuitOnSignals& quit) {
  quit.SetAction([&form] {
    form.CloseWithoutAsking();
    QCoreApplication::exit(0);
  });
  // The loop has not run yet: a request that came during the start is seen here.
  if (!quit.Requested()) form.show();
  if (quit.Requested()) {
    form.CloseWithoutAsking();
    return 0;
  }
  // Nothing asks the loop to end with another code: the program returns 0.
  QCoreApplication::exec();
  return 0;
}

}  // namespace pelm

#include "app/program.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <future>

#include "app/data_location.h"
#include "app/environment.h"
#include "app/instance_lock.h"
#include "app/main_form.h"
#include "app/plugin_paths.h"
#include "app/quit_on_signals.h"
#include "app/run_window.h"
#include "app/translations.h"
#include "app/widgets/caret_rest.h"
#include "portfolio/file_access.h"

namespace pelm {

void PrintText(FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
}

int RunDesktop(int argc, char** argv, const CommandLine& line, const QString& programName,
               const std::function<void(QWidget&)>& beforeShow) {
  QApplication app(argc, argv);
  LeaveProgramFolderOutOfPluginSearch();
  const Translations translations{QLocale::system()};
  // Before anything can show a box: a termination request then closes the box.
  QuitOnSignals quit;
  QGuiApplication::setDesktopFileName(QStringLiteral(PELM_APP_ID));  // matches the menu entry
  const QString executable = ExecutablePath(QCoreApplication::applicationFilePath());
  DataLocation location = ChooseDataLocation(executable, line.file);
  PrepareDataLocation(location);
  Environment env = DesktopEnvironment(location.iniPath, location.shortcutsFolder);
  env.makesShortcutsFolder = location.mode != DataMode::Portable;
  // Never fall back to another file: the user would lose sight of their own.
  if (!location.error.isEmpty()) {
    PrintText(stderr, programName + QStringLiteral(": ") + location.error + u'\n');
    env.boxes->ShowError(ErrorBoxText(location.error));
    return 1;
  }
  // A second window on the same file would write its own start state over the first one's
  // saves when it closes. Taking the lock waits on the disk (its file is flushed): it runs
  // while the window is built, which shows only once the answer is known.
  InstanceLock lock(location.iniPath);
  std::future<InstanceLock::Outcome> locking =
      std::async(std::launch::async, [&lock] { return lock.TryLock(); });
  RemoveSaveLeftoversIn(location.shortcutsFolder);
  TMainForm form(env);
  switch (locking.get()) {
    case InstanceLock::Outcome::Taken:
      break;
    case InstanceLock::Outcome::Held: {
      // Nothing is open yet that a termination could lose: it takes the box away.
      quit.SetAction([] { QCoreApplication::exit(1); });
      const QString refusal = lock.RefusalText(location.iniPath);
      PrintText(stderr, programName + QStringLiteral(": ") + refusal + u'\n');
      env.boxes->ShowError(ErrorBoxText(refusal));
      return 1;
    }
    case InstanceLock::Outcome::Unavailable: {
      // Without a lock this window could be a second writer: it only shows the file.
      const QString reason = lock.ReadOnlyReason();
      PrintText(stderr, programName + QStringLiteral(": ") +
                            ReadOnlyStartText(location.iniPath, reason) + u'\n');
      form.OpenReadOnly(reason);
      break;
    }
  }
  // The desktop session is ending: save without asking anything.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                   [&form](QSessionManager&) { form.CloseWithoutAsking(); });
  // After a quiet while the caret stops blinking, so an idle window wakes nothing.
  CaretRest caretRest;
  if (beforeShow) beforeShow(form);
  return RunWindow(form, quit);
}

}  // namespace pelm

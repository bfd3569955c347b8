#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cstdio>

#include "app/command_line.h"
#include "app/data_location.h"
#include "app/environment.h"
#include "app/main_form.h"
#include "app/widgets/caret_rest.h"

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// A termination request closes the window the normal way, so the save at the end runs.
void CloseOnSignals(pelm::TMainForm& form) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &form);
  QObject::connect(notifier, &QSocketNotifier::activated, &form, [&form, notifier] {
    char byte;
    [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
    notifier->setEnabled(false);
    form.CloseWithoutAsking();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

}  // namespace
#endif

namespace {

void Print(FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
}

// The running program's path, before there is an application object to ask.
QString ExecutablePath(const QString& argv0) {
#ifdef Q_OS_LINUX
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (!self.isEmpty()) return self;
#endif
  return QFileInfo(argv0).absoluteFilePath();
}

}  // namespace

int main(int argc, char** argv) {
  // The data folder is named after the application: ~/.local/share/mypelm.
  QCoreApplication::setApplicationName(QStringLiteral("mypelm"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PELM_VERSION));

  // Answered before any window exists, so they work without a display.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const pelm::CommandLine line = pelm::ParseCommandLine(arguments);
  const QString programName = QFileInfo(arguments.value(0)).fileName();
  switch (line.action) {
    case pelm::CommandLine::Action::Version:
      Print(stdout, pelm::VersionText());
      return 0;
    case pelm::CommandLine::Action::Help:
    case pelm::CommandLine::Action::Error: {
      const pelm::DataLocation location =
          pelm::ChooseDataLocation(ExecutablePath(arguments.value(0)), line.file);
      if (line.action == pelm::CommandLine::Action::Help) {
        Print(stdout, pelm::HelpText(programName, location));
        return 0;
      }
      Print(stderr, programName + QStringLiteral(": ") + line.error + QStringLiteral("\n\n") +
                        pelm::HelpText(programName, location));
      return 2;
    }
    case pelm::CommandLine::Action::Run:
      break;
  }

  QApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral(PELM_APP_ID));  // matches the menu entry
  pelm::DataLocation location =
      pelm::ChooseDataLocation(QCoreApplication::applicationFilePath(), line.file);
  pelm::PrepareDataLocation(location);
  pelm::Environment env = pelm::DesktopEnvironment(location.iniPath, location.shortcutsFolder);
  // Never fall back to another file: the user would lose sight of their own.
  if (!location.error.isEmpty()) {
    Print(stderr, programName + QStringLiteral(": ") + location.error + u'\n');
    env.boxes->ShowError(pelm::ErrorBoxText(location.error));
    return 1;
  }
  pelm::TMainForm form(env);
#ifdef Q_OS_UNIX
  CloseOnSignals(form);
#endif
  // The desktop session is ending: save without asking anything.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                   [&form](QSessionManager&) { form.CloseWithoutAsking(); });
  // After a quiet while the caret stops blinking, so an idle window wakes nothing.
  pelm::CaretRest caretRest;
  form.show();
  // Nothing asks the loop to end with another code: the program always returns 0.
  app.exec();
  return 0;
}

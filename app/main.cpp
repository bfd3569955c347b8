#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <cstdio>

#include "app/command_line.h"
#include "app/data_location.h"
#include "app/environment.h"
#include "app/instance_lock.h"
#include "app/main_form.h"
#include "app/plugin_paths.h"
#include "app/quit_on_signals.h"
#include "app/report_export.h"
#include "app/run_window.h"
#include "app/translations.h"
#include "app/widgets/caret_rest.h"
#include "portfolio/file_access.h"

namespace {

void Print(FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
}

// Writes the report and ends: no window, nothing written but the report. A PDF draws the
// chart view's widgets, so it needs their application object, on the offscreen platform unless
// another was asked for: it shows nothing, and it works without a display.
int Export(int argc, char** argv, const pelm::CommandLine& line, const QString& programName,
           const QString& executablePath) {
  const pelm::DataLocation location = pelm::ChooseDataLocation(executablePath, line.file);
  const auto run = [&] {
    return pelm::ExportReport(line.report, location.iniPath, location.shortcutsFolder,
                              QDateTime::currentDateTime());
  };
  pelm::ExportResult result;
  if (pelm::ReportTypeOf(line.report) == pelm::ReportType::Pdf) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    pelm::LookUpStylesOutsideProgramFolder(executablePath);
    QApplication app(argc, argv);
    pelm::LeaveProgramFolderOutOfPluginSearch();
    const pelm::Translations translations{QLocale::system()};
    result = run();
  } else {
    QCoreApplication app(argc, argv);
    const pelm::Translations translations{QLocale::system()};
    result = run();
  }
  if (!result.message.isEmpty()) {
    Print(stderr, programName + QStringLiteral(": ") + result.message + u'\n');
  }
  return result.exitCode;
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
      const pelm::DataLocation location = pelm::ChooseDataLocation(
          pelm::ExecutablePath(QFileInfo(arguments.value(0)).absoluteFilePath()), line.file);
      if (line.action == pelm::CommandLine::Action::Help) {
        Print(stdout, pelm::HelpText(programName, location));
        return 0;
      }
      Print(stderr, programName + QStringLiteral(": ") + line.error + QStringLiteral("\n\n") +
                        pelm::HelpText(programName, location));
      return 2;
    }
    case pelm::CommandLine::Action::Export:
      return Export(argc, argv, line, programName,
                    pelm::ExecutablePath(QFileInfo(arguments.value(0)).absoluteFilePath()));
    case pelm::CommandLine::Action::Run:
      break;
  }

  pelm::LookUpStylesOutsideProgramFolder(
      pelm::ExecutablePath(QFileInfo(arguments.value(0)).absoluteFilePath()));
  QApplication app(argc, argv);
  pelm::LeaveProgramFolderOutOfPluginSearch();
  const pelm::Translations translations{QLocale::system()};
  // Before anything can show a box: a termination request then waits for the box's answer.
  pelm::QuitOnSignals quit;
  QGuiApplication::setDesktopFileName(QStringLiteral(PELM_APP_ID));  // matches the menu entry
  pelm::DataLocation location = pelm::ChooseDataLocation(
      pelm::ExecutablePath(QCoreApplication::applicationFilePath()), line.file);
  pelm::PrepareDataLocation(location);
  pelm::Environment env = pelm::DesktopEnvironment(location.iniPath, location.shortcutsFolder);
  env.makesShortcutsFolder = location.mode != pelm::DataMode::Portable;
  // Never fall back to another file: the user would lose sight of their own.
  if (!location.error.isEmpty()) {
    Print(stderr, programName + QStringLiteral(": ") + location.error + u'\n');
    env.boxes->ShowError(pelm::ErrorBoxText(location.error));
    return 1;
  }
  // A second window on the same file would write its own start state over the first one's
  // saves when it closes.
  pelm::InstanceLock lock(location.iniPath);
  if (!lock.TryLock()) {
    // Nothing is open yet that a termination could lose: it takes the box away.
    quit.SetAction([] { QCoreApplication::exit(1); }, pelm::QuitOnSignals::Boxes::Closed);
    Print(stderr, programName + QStringLiteral(": ") +
                      pelm::HeldFileStreamText(location.iniPath, lock) + u'\n');
    env.boxes->ShowError(pelm::HeldFileBoxText(location.iniPath, lock));
    return 1;
  }
  pelm::RemoveSaveLeftoversIn(location.shortcutsFolder);
  pelm::TMainForm form(env);
  // The desktop session is ending: save without asking anything.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                   [&form](QSessionManager&) { form.CloseWithoutAsking(); });
  // After a quiet while the caret stops blinking, so an idle window wakes nothing.
  pelm::CaretRest caretRest;
  return pelm::RunWindow(form, quit);
}

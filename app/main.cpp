#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <cstdio>

#include "app/command_line.h"
#include "app/data_location.h"
#include "app/plugin_paths.h"
#include "app/program.h"
#include "app/report_export.h"
#include "app/translations.h"
#include "app/update_command.h"

namespace {

// Writes the report and ends: no window, nothing written but the report. A PDF draws the
// chart view's widgets, so it needs their application object, on the offscreen platform unless
// another was asked for: it shows nothing, and it works without a display.
int Export(int argc, char** argv, const pelm::CommandLine& line, const QString& programName,
           const QString& executablePath) {
  const pelm::DataLocation location = pelm::ChooseDataLocation(executablePath, line.file);
  const auto run = [&]() -> pelm::ExportResult {
    // Without a place for the portfolio there is no file to report on: the reason is said, as
    // the window says it (an unknown report type is still said first).
    if (location.iniPath.isEmpty() &&
        pelm::ReportTypeOf(line.report) != pelm::ReportType::Unknown) {
      return {1, location.error};
    }
    return pelm::ExportReport(line.report, location.iniPath, location.shortcutsFolder,
                              QDateTime::currentDateTime());
  };
  pelm::ExportResult result;
  if (pelm::ReportTypeOf(line.report) == pelm::ReportType::Pdf) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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
    pelm::PrintText(stderr, programName + QStringLiteral(": ") + result.message + u'\n');
  }
  return result.exitCode;
}

// Takes the exchange's prices into the portfolio and ends: no window, no display.
int UpdatePrices(int argc, char** argv, const pelm::CommandLine& line, const QString& programName,
                 const QString& executablePath) {
  QCoreApplication app(argc, argv);
  const pelm::Translations translations{QLocale::system()};
  const pelm::DataLocation location = pelm::ChooseDataLocation(executablePath, line.file);
  pelm::UpdateResult result{1, {}, location.error};
  if (location.error.isEmpty()) result = pelm::UpdatePrices(location.iniPath, QDate::currentDate());
  pelm::PrintText(stdout, result.lines);
  if (!result.message.isEmpty()) {
    pelm::PrintText(stderr, programName + QStringLiteral(": ") + result.message + u'\n');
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
      pelm::PrintText(stdout, pelm::VersionText());
      return 0;
    case pelm::CommandLine::Action::Help:
    case pelm::CommandLine::Action::Error: {
      const pelm::DataLocation location = pelm::ChooseDataLocation(
          pelm::ExecutablePath(QFileInfo(arguments.value(0)).absoluteFilePath()), line.file);
      if (line.action == pelm::CommandLine::Action::Help) {
        pelm::PrintText(stdout, pelm::HelpText(programName, location));
        return 0;
      }
      pelm::PrintText(stderr, programName + QStringLiteral(": ") + line.error +
                                  QStringLiteral("\n\n") + pelm::HelpText(programName, location));
      return 2;
    }
    case pelm::CommandLine::Action::Export:
      return Export(argc, argv, line, programName,
                    pelm::ExecutablePath(QFileInfo(arguments.value(0)).absoluteFilePath()));
    case pelm::CommandLine::Action::UpdatePrices:
      return UpdatePrices(argc, argv, line, programName,
                          pelm::ExecutablePath(QFileInfo(arguments.value(0)).absoluteFilePath()));
    case pelm::CommandLine::Action::Run:
      break;
  }

  return pelm::RunDesktop(argc, argv, line, programName);
}

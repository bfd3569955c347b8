/*
 * Turns the argument list into one action plus the values typed with it, and builds the help and
 * version texts. Parsing and help each set up their own parser through AddOptions, so what is
 * accepted and what is listed come from one table; Qt's own window options are accepted but left
 * out of the help. Nothing here prints or ends the program: the caller gets a CommandLine or a
 * string and acts on it.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace pelm {

namespace {

const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");
const QString kFile = QStringLiteral("file");
const QString kExport = QStringLiteral("export");
const QString kUpdatePrices = QStringLiteral("update-prices");

// Options the application object reads and removes itself.
const char* const kQtValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowicon", "qwindowtitle",       "display",       "name",   "session",         "style",
    "stylesheet",  "qmljsdebugger"};
// These take no value. An option that does take one must stand in the list above, or its value
// would be left over as a positional argument and refused.
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

void AddOptions(QCommandLineParser& parser) {
  // Qt's window options are written with one dash, like -platform.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // The three names are one option, so isSet(kHelp) is also true for -h and -?.
  parser.addOption({{QStringLiteral("h"), QStringLiteral("?"), kHelp},
                    QStringLiteral("Displays this help and where the portfolio is kept.")});
  parser.addOption({{QStringLiteral("v"), kVersion}, QStringLiteral("Displays the version.")});
  parser.addOption({kFile,
                    QStringLiteral("Keeps the portfolio in the INI file <path>; snapshots go to "
                                   "the Shortcuts folder beside it."),
                    QStringLiteral("path")});
  parser.addOption({kExport,
                    QStringLiteral("Writes a report of the portfolio to <report> (.pdf or .csv) "
                                   "and ends, without a window. Nothing else is written."),
                    QStringLiteral("report")});
  parser.addOption(
      {kUpdatePrices, QStringLiteral("Takes today's prices of the holdings from the exchange, "
                                     "saves the portfolio and ends, without a window. Ends with 0 "
                                     "when every named row was updated, 3 when some were left, 1 "
                                     "when nothing could be fetched or saved.")});
  // The value name makes an option take the next argument with it: in "-platform offscreen" the
  // second word is the value, not an unexpected argument.
  for (const char* name : kQtValueOptions) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kQtFlagOptions) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

QString ModeText(DataMode mode) {
  switch (mode) {
    case DataMode::Portable:
      return QStringLiteral("beside the program");
    case DataMode::UserData:
      return QStringLiteral("in your data folder");
    case DataMode::ChosenFile:
      return QStringLiteral("chosen with --file");
  }
  return {};
}

}  // namespace

// The first test that holds decides, so their order is the precedence: "--help --export a.pdf"
// shows the help and writes no report. When none holds, the action stays Run.
CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  AddOptions(parser);
  CommandLine line;
  // Unlike process(), parse() reports a failure by its result and does not end the program.
  if (!parser.parse(arguments)) {
    line.action = CommandLine::Action::Error;
    line.error = parser.errorText();
  } else if (!parser.positionalArguments().isEmpty()) {
    line.action = CommandLine::Action::Error;
    line.error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments()[0]);
  } else if (parser.isSet(kHelp)) {
    line.action = CommandLine::Action::Help;
  } else if (parser.isSet(kVersion)) {
    line.action = CommandLine::Action::Version;
  } else if (parser.isSet(kFile) && parser.value(kFile).isEmpty()) {
    // "--file=" sets the option with an empty value. DecideDataLocation reads an empty path as no
    // file chosen, so without this error the run would quietly use another portfolio.
    line.action = CommandLine::Action::Error;
    line.error = QStringLiteral("The file given with --file has no name.");
  } else if (parser.isSet(kExport) && parser.isSet(kUpdatePrices)) {
    line.action = CommandLine::Action::Error;
    line.error = QStringLiteral("--export and --update-prices cannot be given together.");
  } else if (parser.isSet(kExport)) {
    line.action = CommandLine::Action::Export;
  } else if (parser.isSet(kUpdatePrices)) {
    line.action = CommandLine::Action::UpdatePrices;
  }
  // Filled in whatever the action is. An option that was not given yields an empty string, and a
  // repeated one its last value: "--file a --file b" keeps b.
  line.file = parser.value(kFile);
  line.report = parser.value(kExport);
  return line;
}

QString HelpText(const QString& programName, const DataLocation& location) {
  QCommandLineParser parser;
  AddOptions(parser);
  QString where = QStringLiteral("Portfolio file (%1): %2\nSnapshots: %3")
                      .arg(ModeText(location.mode), location.iniPath, location.shortcutsFolder);
  if (!location.error.isEmpty()) where += u'\n' + location.error;
  parser.setApplicationDescription(
      QStringLiteral("myPELM keeps a portfolio of up to twelve exchange instruments.\n\n") + where);
  // Without an application object the parser cannot know the program's name.
  QString text = parser.helpText();
  text.replace(QStringLiteral("<executable_name>"), programName);
  return text;
}

QString VersionText() {
  // The literals are joined at compile time, so PELM_VERSION must itself be a quoted string.
  return QStringLiteral("mypelm " PELM_VERSION "\n");
}

}  // namespace pelm

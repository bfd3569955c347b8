#pragma once

#include <QString>
#include <QStringList>

#include "app/data_location.h"

namespace pelm {

struct CommandLine {
  enum class Action { Run, Help, Version, Export, UpdatePrices, Error };
  Action action = Action::Run;
  QString file;    // --file, as typed; empty when not given
  QString report;  // --export, as typed
  QString error;   // the parser's message for Error
};

// Reads the arguments (the program's name first) without needing an application object, so
// --help and --version work where no display is. Qt's own window options pass through: the
// application object takes them later.
CommandLine ParseCommandLine(const QStringList& arguments);

// The usage, the options and where this run keeps the portfolio.
QString HelpText(const QString& programName, const DataLocation& location);

// "mypelm 0.1"
QString VersionText();

}  // namespace pelm

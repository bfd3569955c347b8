#pragma once

#include <QString>

#include "reports/print_job.h"

class QWidget;

namespace pelm {

// The folder the printing module lies in for the program at `executablePath`: where the install
// rules put it relative to the program's folder (a build lays it out the same way). Empty when
// the program's path is not absolute: the module is never looked for in the working folder.
QString PrintModuleFolder(const QString& executablePath);

// The module's file in `folder`.
QString PrintModulePath(const QString& folder);

// Loads the module from `folder` (an absolute path, never searched for) and prints `job`
// through it. Throws PelmError when the folder is not absolute or the module cannot be loaded or
// lacks its entry point; nothing else is touched then.
PrintOutcome PrintWithModule(const QString& folder, QWidget* parent, const PrintJob& job);

}  // namespace pelm

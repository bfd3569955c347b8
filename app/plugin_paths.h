#pragma once

#include <QString>

namespace pelm {

// Qt also looks for its plugins (styles, accessibility, image formats, printing...) in the
// program's own folder: every kind costs a look there, and a library someone dropped beside the
// program would be loaded into it. These two leave that folder out, unless Qt's plugins live
// there (a deployment that copies them beside the program) or the user names it in
// QT_PLUGIN_PATH.
//
// Before the application object is made: Qt adds the folder while making it, and looks for
// styles then; their lookup made now stays without it.
void LookUpStylesOutsideProgramFolder(const QString& executablePath);
// Once the application object exists: every later lookup goes without the folder.
void LeaveProgramFolderOutOfPluginSearch();

}  // namespace pelm

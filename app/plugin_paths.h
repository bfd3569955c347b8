#pragma once

namespace pelm {

// Qt also looks for its plugins (image formats, printing, accessibility...) in the program's
// own folder, where a library someone dropped would be loaded into the program. Once the
// application object exists, this leaves that folder out of every later lookup, unless Qt's
// plugins live there (a deployment that copies them beside the program) or the user names it in
// QT_PLUGIN_PATH.
void LeaveProgramFolderOutOfPluginSearch();

}  // namespace pelm

#pragma once

namespace pelm {

class QuitOnSignals;
class TMainForm;

// Shows the window and runs the event loop until the window closes; gives the exit code. A
// termination asked for during the start (its boxes closed) ends the program once the start is
// done, with the same save at the end as any close by signal.
int RunWindow(TMainForm& form, QuitOnSignals& quit);

}  // namespace pelm

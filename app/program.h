#pragma once

#include <QString>
#include <cstdio>
#include <functional>

#include "app/command_line.h"

class QWidget;

namespace pelm {

// Writes `text` to a standard stream in the system's encoding.
void PrintText(FILE* stream, const QString& text);

// The program as a window over its portfolio, from the application object to the end of its
// event loop; gives the exit code. `beforeShow`, when given, sees the window just before it is
// first shown (the start-up benchmark ends the process at its first frame).
int RunDesktop(int argc, char** argv, const CommandLine& line, const QString& programName,
               const std::function<void(QWidget&)>& beforeShow = {});

}  // namespace pelm

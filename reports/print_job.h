#pragma once

#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace pelm {

// A print as the printing module takes it. The module is the only part of the program that
// needs the toolkit's print support, so that library is loaded on the first print rather than
// at every start.
struct PrintJob {
  QString docName;      // the job's name in the printer queue
  int dotsPerInch = 0;  // the printer's resolution to paint at; 0 keeps the printer's own
  // Draws the pages on the printer the dialog set up; false when the device cannot be painted on.
  std::function<bool(QPagedPaintDevice& device)> paint;
  // Stands in for the print dialog when set: true to print on the printer it set up.
  std::function<bool(QWidget* parent, QPrinter& printer)> askPrinter;
};

enum class PrintOutcome : int { Cancelled = 0, Printed = 1, Failed = 2 };

// The module's one entry point, looked up by this name. The name changes with PrintJob, so a
// module left from another build is refused rather than called with the wrong layout.
inline constexpr char kPrintEntryName[] = "PelmPrintReportV1";
using PrintEntry = PrintOutcome (*)(QWidget* parent, const PrintJob& job);

}  // namespace pelm

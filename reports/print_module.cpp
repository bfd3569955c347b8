// The printing module: the print dialog and the printer, in a library of their own that the
// program loads on the first print.
#include <QPrintDialog>
#include <QPrinter>

#include "reports/print_job.h"

extern "C" Q_DECL_EXPORT pelm::PrintOutcome PelmPrintReportV1(QWidget* parent,
                                                              const pelm::PrintJob& job) {
  QPrinter printer(QPrinter::HighResolution);
  bool accepted = false;
  if (job.askPrinter) {
    accepted = job.askPrinter(parent, printer);
  } else {
    QPrintDialog dialog(&printer, parent);
    accepted = dialog.exec() == QDialog::Accepted;
  }
  if (!accepted) return pelm::PrintOutcome::Cancelled;
  if (job.dotsPerInch > 0) printer.setResolution(job.dotsPerInch);
  printer.setDocName(job.docName);
  return job.paint && job.paint(printer) ? pelm::PrintOutcome::Printed : pelm::PrintOutcome::Failed;
}

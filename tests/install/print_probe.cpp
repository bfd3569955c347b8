// Prints a line through the printing module that the program at argv[1] loads, on a printer set
// to write the PDF file argv[2]: shows that an installed copy finds its module.
#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <cstdio>

#include "portfolio/errors.h"
#include "reports/print_loader.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fputs("usage: print_probe PROGRAM PDF\n", stderr);
    return 2;
  }
  const QString output = QString::fromLocal8Bit(argv[2]);
  pelm::PrintJob job;
  job.docName = QStringLiteral("print probe");
  job.askPrinter = [&output](QWidget*, QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output);
    return true;
  };
  job.paint = [](QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.drawText(QPointF(100, 100), QStringLiteral("printed through the module"));
    return painter.end();
  };
  try {
    const QString folder = pelm::PrintModuleFolder(QString::fromLocal8Bit(argv[1]));
    return pelm::PrintWithModule(folder, nullptr, job) == pelm::PrintOutcome::Printed ? 0 : 1;
  } catch (const pelm::PelmError& error) {
    std::fprintf(stderr, "%s\n", error.Message().toLocal8Bit().constData());
    return 1;
  }
}

// Start-up probe: shows a window and ends the process once its first paint is done, so the wall
// time of a run is the time from process start to the window on screen. Built twice: as a bare
// Qt window (empty; with "label" as argument a label with a line of text, which also pays for
// loading the fonts; with "table" a filled table view and 60 labels, about what the main window
// holds) and as the program itself, started the way it starts (its command line, e.g.
// --file PATH, its translations, instance lock, leftover scan and window).
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMetaObject>
#include <QTableWidget>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#ifdef PELM_PROBE_MAIN_WINDOW
#include <QStringList>

#include "app/command_line.h"
#include "app/program.h"
#endif

namespace {

class ExitAtFirstPaint : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      // Children paint after the window itself: leave when the whole frame is done.
      QMetaObject::invokeMethod(
          qApp, [] { std::_Exit(0); }, Qt::QueuedConnection);
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
#ifdef PELM_PROBE_MAIN_WINDOW
  ExitAtFirstPaint exitAtFirstPaint;
  QCoreApplication::setApplicationName(QStringLiteral("mypelm"));  // as the program does
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return pelm::RunDesktop(argc, argv, pelm::ParseCommandLine(arguments), QStringLiteral("mypelm"),
                          [&](QWidget& window) { window.installEventFilter(&exitAtFirstPaint); });
#else
  QApplication app(argc, argv);
  ExitAtFirstPaint exitAtFirstPaint;
  const bool label = argc > 1 && std::strcmp(argv[1], "label") == 0;
  const bool table = argc > 1 && std::strcmp(argv[1], "table") == 0;
  QWidget window;
  window.resize(617, 388);
  if (label) (new QLabel(QStringLiteral("Hello, портфель"), &window))->move(20, 20);
  if (table) {
    auto* grid = new QTableWidget(12, 14, &window);
    grid->setGeometry(8, 8, 601, 230);
    for (int row = 0; row < 12; ++row) {
      for (int column = 0; column < 14; ++column)
        grid->setItem(row, column, new QTableWidgetItem(QString::number(row * 14 + column)));
    }
    for (int i = 0; i < 60; ++i) {
      auto* text = new QLabel(QStringLiteral("итог %1").arg(i), &window);
      text->move(8 + (i % 6) * 100, 246 + (i / 6) * 14);
    }
  }
  window.installEventFilter(&exitAtFirstPaint);
  window.show();
  return app.exec();
#endif
}

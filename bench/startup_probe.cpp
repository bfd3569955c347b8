// Start-up probe: shows a window and ends the process once its first paint is done, so the wall
// time of a run is the time from process start to the window on screen. Built twice: as a bare
// Qt window (empty; with "label" as argument a label with a line of text, which also pays for
// loading the fonts; with "table" a filled table view and 60 labels, about what the main window
// holds) and as the real main window over a portfolio file.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMetaObject>
#include <QTableWidget>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#ifdef PELM_PROBE_MAIN_WINDOW
#include <QFileInfo>

#include "app/data_location.h"
#include "app/environment.h"
#include "app/main_form.h"
#include "app/plugin_paths.h"
#include "portfolio/portfolio_file.h"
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
  pelm::LookUpStylesOutsideProgramFolder(pelm::ExecutablePath(QString()));  // as the program does
#endif
  QApplication app(argc, argv);
  ExitAtFirstPaint exitAtFirstPaint;
#ifdef PELM_PROBE_MAIN_WINDOW
  pelm::LeaveProgramFolderOutOfPluginSearch();
  // argv[1]: the program's path; its portfolio file lies beside it.
  const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("mypelm");
  pelm::TMainForm window(pelm::DesktopEnvironment(
      pelm::IniPathFor(program), QFileInfo(program).absolutePath() + QStringLiteral("/Shortcuts")));
#else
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
#endif
  window.installEventFilter(&exitAtFirstPaint);
  window.show();
  return app.exec();
}

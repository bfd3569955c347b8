// Starts as the program starts (its command line, its window) and prints the report through
// the real print dialog: once the dialog is up, writes every file the process has mapped, one a
// line, to its output and ends. Before the print it writes "printing" to its error stream, so
// that Qt's plugin log (QT_DEBUG_PLUGINS) can be read for the print alone.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/program.h"

namespace {

QStringList MappedFiles() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return {};
  QSet<QString> seen;
  QStringList files;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const qsizetype slash = line.indexOf('/');
    if (slash < 0) continue;
    const QString file = QString::fromLocal8Bit(line.mid(slash));
    if (!seen.contains(file)) files << file;
    seen.insert(file);
  }
  return files;
}

[[noreturn]] void ReportAndEnd(int code) {
  for (const QString& file : MappedFiles()) std::printf("%s\n", qPrintable(file));
  std::fflush(stdout);
  std::_Exit(code);
}

void PrintOnceShown(QWidget& window) {
  QTimer::singleShot(0, &window, [&window] {
    QAction* print = nullptr;
    for (QAction* action : window.findChildren<QAction*>()) {
      if (action->text() == QStringLiteral("Печать отчёта…")) print = action;
    }
    if (!print) {
      std::fputs("no print action\n", stderr);
      std::_Exit(3);
    }
    // The dialog runs its own loop: it is looked for from there.
    auto* watch = new QTimer(&window);
    int waited = 0;
    QObject::connect(watch, &QTimer::timeout, [&waited] {
      if (qobject_cast<QWidget*>(QApplication::activeModalWidget())) ReportAndEnd(0);
      if (++waited > 200) {
        std::fputs("no print dialog\n", stderr);
        ReportAndEnd(4);
      }
    });
    watch->start(50);
    std::fputs("printing\n", stderr);
    std::fflush(stderr);
    print->trigger();
    std::fputs("the print returned without a dialog\n", stderr);
    ReportAndEnd(5);
  });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(QStringLiteral("mypelm"));  // as the program does
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return pelm::RunDesktop(argc, argv, pelm::ParseCommandLine(arguments), QStringLiteral("mypelm"),
                          PrintOnceShown);
}

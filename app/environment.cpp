#include "app/environment.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace pelm {

namespace {

const QString kCaption = QStringLiteral("My PELM");

class DesktopBoxes : public MessageBoxes {
 public:
  void ShowError(const QString& message) override {
    QMessageBox::critical(QApplication::activeWindow(), kCaption, message);
  }
  void ShowMessage(const QString& caption, const QString& text) override {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
  }
  bool AskYesNo(const QString& text) override {
    return QMessageBox::question(QApplication::activeWindow(), kCaption, text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  }
};

class DesktopShell : public Shell {
 public:
  void OpenDocument(const QString& path) override {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(path)));
  }
  void StartProgram(const QString& program) override {
    if (!program.isEmpty()) QProcess::startDetached(program, {});
  }
};

QString FindCalculator() {
#if defined(Q_OS_WIN)
  return QStringLiteral("calc.exe");
#elif defined(Q_OS_MACOS)
  return QStringLiteral("/System/Applications/Calculator.app/Contents/MacOS/Calculator");
#else
  for (const char* name :
       {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return {};
#endif
}

}  // namespace

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar(u'.')) return message + u'.';
  return message;
}

Environment DesktopEnvironment(const QString& iniPath, const QString& shortcutsFolder) {
  Environment env;
  env.iniPath = iniPath;
  env.shortcutsFolder = shortcutsFolder;
  env.boxes = std::make_shared<DesktopBoxes>();
  env.shell = std::make_shared<DesktopShell>();
  env.clock = [] { return QDateTime::currentDateTime(); };
  env.calculator = [] { return FindCalculator(); };
  return env;
}

}  // namespace pelm

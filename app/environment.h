#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace pelm {

// Message boxes the window shows. Tests replace them so nothing modal ever blocks.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Critical box with the caption "My PELM" and an OK button, showing `text` as it is.
  virtual void ShowError(const QString& text) = 0;
  // Box with no icon and an OK button.
  virtual void ShowMessage(const QString& caption, const QString& text) = 0;
  // Yes/No question with the caption "My PELM", No the default; true for Yes.
  virtual bool AskYesNo(const QString& text) = 0;
};

// Requests to other programs. Tests record them instead of starting anything.
class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a document with the desktop's default program for it.
  virtual void OpenDocument(const QString& path) = 0;
  // Starts a program detached, without a shell and without arguments.
  virtual void StartProgram(const QString& program) = 0;
};

// What the window takes from the outside world.
struct Environment {
  QString iniPath;          // the portfolio file
  QString shortcutsFolder;  // where snapshots go and the dividend panel lists them from
  std::shared_ptr<MessageBoxes> boxes;
  std::shared_ptr<Shell> shell;
  std::function<QDateTime()> clock;     // local time
  std::function<QString()> calculator;  // the calculator program to start, empty if none
};

// The real message boxes, shell and clock.
Environment DesktopEnvironment(const QString& iniPath, const QString& shortcutsFolder);

// The error box text: "." is appended when the message's last character comes after ".".
QString ErrorBoxText(const QString& message);

}  // namespace pelm

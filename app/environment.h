#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "valuation/trade.h"

class QDialog;
class QMessageBox;
class QPrinter;
class QWidget;

namespace pelm {

class PelmError;

// The application's title: its taskbar entry and the caption of its boxes.
inline QString AppTitle() {
  return QStringLiteral("My PELM");
}

// Message boxes the window shows. Tests replace them so nothing modal ever blocks.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Critical box with the caption "My PELM" and an "ОК" button, showing `text` as it is.
  virtual void ShowError(const QString& text) = 0;
  // Box with no icon and an "ОК" button.
  virtual void ShowMessage(const QString& caption, const QString& text) = 0;
  // Question with the caption "My PELM" answered "Да" or "Нет" (the default); true for "Да".
  virtual bool AskYesNo(const QString& text) = 0;
  // Someone else changed the portfolio file at `path` since this window read or wrote it: true
  // to write the window's portfolio over it, false (the default answer) to keep the file.
  virtual bool AskWriteOverChanged(const QString& path);
};

// The question AskWriteOverChanged asks.
QString ChangedFileQuestion(const QString& path);

// Requests to other programs. Tests record them instead of starting anything.
class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a document with the desktop's default program for it; false when none took it.
  virtual bool OpenDocument(const QString& path) = 0;
  // Starts a program detached, without a shell and without arguments; false when it did not start.
  virtual bool StartProgram(const QString& program) = 0;
};

// What the window takes from the outside world.
struct Environment {
  QString iniPath;          // the portfolio file
  QString shortcutsFolder;  // where snapshots go and the dividend panel lists them from
  // A missing snapshot folder is made at the snapshot. Not beside the program: a portable copy
  // keeps its folder as it was handed over.
  bool makesShortcutsFolder = false;
  std::shared_ptr<MessageBoxes> boxes;
  std::shared_ptr<Shell> shell;
  std::function<QDateTime()> clock;     // local time
  std::function<QString()> calculator;  // the calculator program to start, empty if none
  // The save dialog for a report: the chosen path, empty when cancelled.
  std::function<QString(QWidget* parent, const QString& suggested)> askReportPath;
  // The purchase or sale of units of the instrument `name` (holding `units`): empty when
  // cancelled.
  std::function<std::optional<Trade>(QWidget* parent, const QString& name, const QString& units)>
      askTrade;
  // The print dialog: true when the user chose to print on the printer it set up.
  std::function<bool(QWidget* parent, QPrinter& printer)> askPrinter;
  // Runs a dialog of the window to its end: true when it was accepted. Tests answer it instead.
  std::function<bool(QDialog& dialog)> runDialog;
};

// What the window says at start when it shows `iniPath` read-only for `reason`.
QString ReadOnlyStartText(const QString& iniPath, const QString& reason);

// The real message boxes, shell, clock and dialogs.
Environment DesktopEnvironment(const QString& iniPath, const QString& shortcutsFolder);

// The programs the calculator button looks for, in this order.
QStringList CalculatorPrograms();

// A box as the desktop shows it, built but not run: an error (critical icon, "ОК"), a message
// (no icon, "ОК") or a question ("Да" and "Нет", "Нет" the default).
enum class BoxKind { Error, Message, Question };
std::unique_ptr<QMessageBox> MakeBox(BoxKind kind, const QString& caption, const QString& text,
                                     QWidget* parent = nullptr);

// The error box text: "." is appended when the message's last character comes after ".".
QString ErrorBoxText(const QString& message);
// The same for an error's message, and for the system's reason on the line below it.
QString ErrorBoxText(const PelmError& error);

}  // namespace pelm

/*
 * Supplies the window's dealings with the desktop: message boxes, opening documents, starting
 * programs, the clock, and the report, print and trade dialogs. DesktopEnvironment gathers them
 * into one Environment of shared objects and callables, so code that works through an Environment
 * can be given other answers without a dialog on the screen. The message boxes are made by
 * MakeBox, which fixes their buttons and default answers. The dialogs run in exec(), which returns
 * when the user has answered.
 */
#include "app/environment.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include "portfolio/errors.h"

namespace pelm {

namespace {

class DesktopBoxes : public MessageBoxes {
 public:
  void ShowError(const QString& message) override {
    // The box is modal to the active window; with none active the parent is null and the box
    // stands on its own. The temporary pointer keeps it alive until exec() returns.
    MakeBox(BoxKind::Error, AppTitle(), message, QApplication::activeWindow())->exec();
  }
  void ShowMessage(const QString& caption, const QString& text) override {
    MakeBox(BoxKind::Message, caption, text, QApplication::activeWindow())->exec();
  }
  bool AskYesNo(const QString& text) override {
    return MakeBox(BoxKind::Question, AppTitle(), text, QApplication::activeWindow())->exec() ==
           QMessageBox::Yes;
  }
  bool AskWriteOverChanged(const QString& path) override {
    const auto box = MakeBox(BoxKind::Question, AppTitle(), ChangedFileQuestion(path),
                             QApplication::activeWindow());
    // Starts as an ordinary question and changes just the icon and the button texts. No stays the
    // default and the Escape answer, so dismissing the box keeps the file as it is.
    box->setIcon(QMessageBox::Warning);
    box->button(QMessageBox::Yes)->setText(QStringLiteral("Записать мои данные"));
    box->button(QMessageBox::No)->setText(QStringLiteral("Оставить файл как есть"));
    return box->exec() == QMessageBox::Yes;
  }
};

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// Whether the desktop names a program for the file's kind. The opener runs detached and reports
// success even when it then finds none, so it is asked first; without the tool, assume there is.
bool DesktopHasProgramFor(const QString& path) {
  const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (query.isEmpty()) return true;
  QProcess process;
  process.start(query, {QStringLiteral("query"), QStringLiteral("default"),
                        QMimeDatabase().mimeTypeForFile(path).name()});
  // A tool that hangs for three seconds, fails to start or crashes has not said no, so the
  // document is still tried. After kill() the second wait lets the process end before its QProcess
  // is destroyed.
  if (!process.waitForFinished(3000) || process.exitStatus() != QProcess::NormalExit) {
    process.kill();
    process.waitForFinished();
    return true;
  }
  // The tool prints the name of the program's desktop entry, or nothing when no default is set, so
  // the output decides and not the exit code.
  return !process.readAllStandardOutput().trimmed().isEmpty();
}
#else
bool DesktopHasProgramFor(const QString&) {
  return true;
}
#endif

class DesktopShell : public Shell {
 public:
  bool OpenDocument(const QString& path) override {
    // A file URL needs an absolute path; a relative one is taken from the working folder.
    const QString file = QDir::current().absoluteFilePath(path);
    return DesktopHasProgramFor(file) && QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  }
  bool StartProgram(const QString& program) override {
    // FindCalculator returns an empty string when it finds no program, and that counts as a failed
    // start. A detached program keeps running after this one ends.
    return !program.isEmpty() && QProcess::startDetached(program, {});
  }
};

// On Windows and macOS the first name is returned without a search. Elsewhere the result is the
// full path of the first program found, or empty when none is installed.
QString FindCalculator() {
  for (const QString& name : CalculatorPrograms()) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return name;  // part of the system
#else
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) return found;
#endif
  }
  return {};
}

}  // namespace

bool MessageBoxes::AskWriteOverChanged(const QString&) {
  return false;  // keeping the file loses nothing of someone else's
}

QString ChangedFileQuestion(const QString& path) {
  return QStringLiteral(
             "Файл портфеля %1 изменён другой программой после того, как это окно его прочитало "
             "или записало.\n\nЗаписать данные этого окна поверх него или оставить файл как "
             "есть?")
      .arg(path);
}

QStringList CalculatorPrograms() {
#if defined(Q_OS_WIN)
  return {QStringLiteral("calc.exe")};
#elif defined(Q_OS_MACOS)
  return {QStringLiteral("/System/Applications/Calculator.app/Contents/MacOS/Calculator")};
#else
  // The order is the preference: with both kcalc and xcalc installed, FindCalculator picks kcalc.
  return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
          QStringLiteral("galculator"),       QStringLiteral("mate-calc"),
          QStringLiteral("qalculate-gtk"),    QStringLiteral("xcalc")};
#endif
}

// The caller owns the box even when it has a parent. It must be destroyed before that parent,
// which would otherwise delete it too.
std::unique_ptr<QMessageBox> MakeBox(BoxKind kind, const QString& caption, const QString& text,
                                     QWidget* parent) {
  const QMessageBox::Icon icon = kind == BoxKind::Error      ? QMessageBox::Critical
                                 : kind == BoxKind::Question ? QMessageBox::Question
                                                             : QMessageBox::NoIcon;
  auto box = std::make_unique<QMessageBox>(icon, caption, text, QMessageBox::NoButton, parent);
  // The captions and messages are Russian; so are the answers, whatever the system's language.
  if (kind == BoxKind::Question) {
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box->button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    // Enter, Escape and closing the box all answer No, so Yes takes a deliberate choice.
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
  } else {
    box->setStandardButtons(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
  }
  return box;
}

QString ReadOnlyStartText(const QString& iniPath, const QString& reason) {
  return FillIn(QCoreApplication::translate("pelm", "Changes will not be saved to %1: %2"),
                {iniPath, reason});
}

QString ErrorBoxText(const QString& message) {
  // Compares character codes: letters and digits, Cyrillic ones included, lie above the full stop
  // and get one added. A closing bracket or a full stop does not, so "Disk full" becomes "Disk
  // full." while "Disk full (5)" stays as it is.
  if (!message.isEmpty() && message.back() > QChar(u'.')) return message + u'.';
  return message;
}

// The headline and the reason are punctuated separately and stand on two lines; an empty reason
// leaves no blank line behind.
QString ErrorBoxText(const PelmError& error) {
  const QString headline = ErrorBoxText(error.Headline());
  return error.Reason().isEmpty() ? headline : headline + u'\n' + ErrorBoxText(error.Reason());
}

namespace {

// Units and a price per unit, then «Докупить» or «Продать».
std::optional<Trade> AskTradeDialog(QWidget* parent, const QString& name, const QString& units) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Докупить / продать"));
  auto* form = new QFormLayout(&dialog);
  // Both values go in with one arg() call, so a "%2" inside the name is shown as it is and not
  // replaced by the units.
  form->addRow(new QLabel(QStringLiteral("%1: в портфеле %2 ед.").arg(name, units)));
  // The fields are made without a parent; addRow hands them to the dialog, which lives on the
  // stack, so they can still be read after exec() and go with it.
  auto* unitsBox = new QLineEdit;
  auto* priceBox = new QLineEdit;
  form->addRow(QStringLiteral("Количество, ед.:"), unitsBox);
  form->addRow(QStringLiteral("Цена за единицу (при покупке):"), priceBox);
  auto* buttons = new QDialogButtonBox;
  QPushButton* buy = buttons->addButton(QStringLiteral("Докупить"), QDialogButtonBox::AcceptRole);
  QPushButton* sell = buttons->addButton(QStringLiteral("Продать"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  form->addRow(buttons);
  QAbstractButton* clicked = nullptr;
  // Buying and selling share the accept role, so accepted() cannot tell them apart. The button box
  // emits clicked() before accepted(), so the button is already noted when the dialog closes.
  QObject::connect(buttons, &QDialogButtonBox::clicked, &dialog,
                   [&clicked](QAbstractButton* button) { clicked = button; });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Enter in either field therefore means buying.
  buy->setDefault(true);
  if (dialog.exec() != QDialog::Accepted || (clicked != buy && clicked != sell)) return {};
  // The first member is true for a sale. Both texts are passed on as typed, apart from outer
  // spaces: an empty or non-numeric entry is not caught here.
  return Trade{clicked == sell, unitsBox->text().trimmed(), priceBox->text().trimmed()};
}

}  // namespace

Environment DesktopEnvironment(const QString& iniPath, const QString& shortcutsFolder) {
  Environment env;
  env.iniPath = iniPath;
  env.shortcutsFolder = shortcutsFolder;
  env.boxes = std::make_shared<DesktopBoxes>();
  env.shell = std::make_shared<DesktopShell>();
  env.clock = [] { return QDateTime::currentDateTime(); };
  // The search runs when the calculator is asked for, so it costs the start nothing and finds a
  // program installed since.
  env.calculator = [] { return FindCalculator(); };
  env.askReportPath = [](QWidget* parent, const QString& suggested) {
    // Cancelling gives an empty string, which the caller has to take as no report.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить отчёт"), suggested,
                                        QStringLiteral("PDF (*.pdf);;CSV (*.csv)"));
  };
  env.askPrinter = [](QWidget* parent, QPrinter& printer) {
    // The dialog writes the user's choices into the caller's printer, which is why it comes by
    // reference.
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  };
  env.runDialog = [](QDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
  env.askTrade = AskTradeDialog;
  return env;
}

}  // namespace pelm

/*
 * Joins three picture buttons to their actions. Connect ties each button's press and release to a
 * pixmap swap that goes through savedToolPictures_, and its click to a handler run through guard_.
 * The note and calculator handlers launch through env_.shell and report what they could not do
 * through env_.boxes. The snapshot handler works out a path and leaves the writing to saveTo_.
 */
#include "app/tool_column.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/snapshot.h"
#include "portfolio/errors.h"
#include "ui_main_form.h"

namespace pelm {

ToolColumn::ToolColumn(Ui::TMainForm& ui, const Environment& env, Guard guard,
                       std::function<void(const QString&)> saveTo)
    : ui_(ui), env_(env), guard_(std::move(guard)), saveTo_(std::move(saveTo)) {}

PelmPicture* ToolColumn::NoteButton() const {
  return ui_.Notopad;
}
PelmPicture* ToolColumn::CalculatorButton() const {
  return ui_.Calculator;
}
PelmPicture* ToolColumn::SnapshotButton() const {
  return ui_.Kamera;
}

void ToolColumn::Connect() {
  struct Tool {
    PelmPicture* button;
    PelmPicture* pressedLook;
    void (ToolColumn::*click)();
  };
  // The lambdas copy `tool`, since the array looped over is gone once Connect returns. Call this
  // once: a second call would connect everything again and run each handler twice per click.
  for (const Tool& tool : {Tool{NoteButton(), ui_.note1, &ToolColumn::NotopadClick},
                           Tool{CalculatorButton(), ui_.calc1, &ToolColumn::CalculatorClick},
                           Tool{SnapshotButton(), ui_.disk1, &ToolColumn::KameraClick}}) {
    connect(tool.button, &PelmPicture::mousePressed, this,
            [this, tool] { PressTool(tool.button, tool.pressedLook); });
    connect(tool.button, &PelmPicture::mouseReleased, this,
            [this, tool] { ReleaseTool(tool.button); });
    connect(tool.button, &PelmPicture::clicked, this,
            [this, tool] { guard_([this, tool] { (this->*tool.click)(); }); });
  }
}

// The current look is stored before the swap, or release would bring back the pressed one.
void ToolColumn::PressTool(PelmPicture* tool, PelmPicture* pressedLook) {
  savedToolPictures_[tool] = tool->pixmap();
  tool->setPixmap(pressedLook->pixmap());
}

// Relies on an earlier PressTool for the same tool: take() removes the entry and yields a null
// pixmap when there is none.
void ToolColumn::ReleaseTool(PelmPicture* tool) {
  tool->setPixmap(savedToolPictures_.take(tool));
}

// The note file lives in the folder the program was started from. A missing one is offered to be
// created; nothing that should happen passes without a word.
void ToolColumn::NotopadClick() {
  const QString path =
      QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("pelmnote.txt")));
  if (!QFileInfo::exists(path)) {
    if (!env_.boxes->AskYesNo(
            QStringLiteral("Файл заметок не найден:\n%1\nСоздать его?").arg(path))) {
      return;
    }
    QFile file(path);
    // NewOnly makes the open fail if the file has appeared since the check, so existing notes are
    // not truncated. The file closes at the end of this block, before the shell opens it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) throw WriteError(path);
  }
  if (!env_.shell->OpenDocument(path)) {
    env_.boxes->ShowMessage(
        AppTitle(),
        QStringLiteral("Нет программы, которая открыла бы файл заметок:\n%1").arg(path));
  }
}

void ToolColumn::CalculatorClick() {
  // An unset finder counts the same as one that finds no program.
  const QString program = env_.calculator ? env_.calculator() : QString();
  if (program.isEmpty()) {
    env_.boxes->ShowMessage(AppTitle(),
                            QStringLiteral("Калькулятор не найден. Искали программы: %1.")
                                .arg(CalculatorPrograms().join(QStringLiteral(", "))));
  } else if (!env_.shell->StartProgram(program)) {
    env_.boxes->ShowMessage(AppTitle(),
                            QStringLiteral("Не удалось запустить калькулятор %1.").arg(program));
  }
}

void ToolColumn::KameraClick() {
  const QString path = SnapshotPath(env_.shortcutsFolder, env_.clock());
  // A failure here shows as the snapshot's own write error.
  if (env_.makesShortcutsFolder) QDir().mkpath(env_.shortcutsFolder);
  // Runs before the message, so an exception from the save skips the claim of success.
  saveTo_(path);
  env_.boxes->ShowMessage(QStringLiteral("Сохранение"),
                          QStringLiteral("Состояние сохранено в файл \n") + path);
}

}  // namespace pelm

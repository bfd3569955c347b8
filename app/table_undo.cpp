/*
 * Defines the undo steps and the code that makes them from cell changes and from typing in a line
 * edit. A new step has not applied anything yet: QUndoStack::push calls its redo, so the first run
 * and a later repeat share one path. LineEditSteps collects typing into one pair of texts and lets
 * its maker decide whether that becomes a step.
 */
#include "app/table_undo.h"

#include <QEvent>
#include <QLineEdit>
#include <QUndoStack>
#include <algorithm>

namespace pelm {

SetCellsCommand::SetCellsCommand(TextTable& table, QList<CellChange> changes, const QString& text)
    : QUndoCommand(text),
      table_(table),
      changes_(std::move(changes)),
      rowsBefore_(table.RowCount()),
      rowsAfter_(table.RowCount()) {
  // A change in row 6 needs 7 rows. The count starts from the present one, so a step never
  // shortens the table when it is done.
  for (const CellChange& c : changes_) rowsAfter_ = std::max(rowsAfter_, c.row + 1);
}

void SetCellsCommand::undo() {
  // The texts go back while the added rows still exist; only then are those rows cut off.
  for (const CellChange& c : changes_) table_.SetCell(c.column, c.row, c.before);
  table_.SetRowCount(rowsBefore_);
}

void SetCellsCommand::redo() {
  // Rows first, so that each cell written below exists.
  table_.SetRowCount(rowsAfter_);
  for (const CellChange& c : changes_) table_.SetCell(c.column, c.row, c.after);
}

std::unique_ptr<SetCellsCommand> MakeSetCells(TextTable& table, QList<CellChange> changes,
                                              const QString& text) {
  QList<CellChange> real;
  for (CellChange& c : changes) {
    c.before = c.row < table.RowCount() ? table.Cell(c.column, c.row) : table.NewRowText(c.column);
    if (c.before != c.after) real.append(std::move(c));
  }
  if (real.isEmpty()) return nullptr;
  return std::make_unique<SetCellsCommand>(table, std::move(real), text);
}

SetTextCommand::SetTextCommand(Apply apply, QString before, QString after, const QString& text)
    : QUndoCommand(text),
      apply_(std::move(apply)),
      before_(std::move(before)),
      after_(std::move(after)) {}

void SetTextCommand::undo() {
  apply_(before_);
}

void SetTextCommand::redo() {
  apply_(after_);
}

LineEditSteps::LineEditSteps(QLineEdit* edit, QUndoStack* stack, MakeStep make)
    : QObject(edit), edit_(edit), stack_(stack), make_(std::move(make)), current_(edit->text()) {
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
    previous_ = current_;
    current_ = text;
  });
  // Only the user's changes raise textEdited; whichever of the two signals comes first, the
  // text before the change is the one that differs from the new text.
  connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (pending_) return;
    pending_ = true;
    // Typing "c" after "ab": if textChanged came first, current_ is already "abc" and previous_
    // holds "ab"; if not, current_ is still "ab".
    before_ = current_ == text ? previous_ : current_;
  });
  connect(edit, &QLineEdit::returnPressed, this, &LineEditSteps::Commit);
  edit->installEventFilter(this);
}

void LineEditSteps::Commit() {
  if (!pending_) return;
  pending_ = false;
  const QString after = edit_->text();
  if (after == before_) return;
  // The maker may return null, and then the edit leaves no step.
  if (std::unique_ptr<QUndoCommand> step = make_(before_, after)) stack_->push(step.release());
}

bool LineEditSteps::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::FocusOut) Commit();
  return QObject::eventFilter(watched, event);
}

}  // namespace pelm

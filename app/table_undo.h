#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUndoCommand>
#include <functional>
#include <memory>

#include "portfolio/text_table.h"

class QLineEdit;
class QUndoStack;

namespace pelm {

// One cell's text before and after a change.
struct CellChange {
  int column;
  int row;
  QString before;
  QString after;
};

// A change of several cells as one step: a paste, a clear, a typed cell, a note. The step
// restores the texts it recorded; a recalculation in between changes nothing about that. A change
// below the table's last row adds the rows up to it, and undoing it takes them away again.
class SetCellsCommand : public QUndoCommand {
 public:
  SetCellsCommand(TextTable& table, QList<CellChange> changes, const QString& text);
  void undo() override;
  void redo() override;

 private:
  TextTable& table_;
  QList<CellChange> changes_;
  int rowsBefore_;
  int rowsAfter_;
};

// The new texts of some cells as a step: null when no text changes. A cell of a row still to be
// added counts as holding the new row's text.
std::unique_ptr<SetCellsCommand> MakeSetCells(TextTable& table, QList<CellChange> changes,
                                              const QString& text);

// A text held elsewhere (the wallet box), set back and forth through `apply`.
class SetTextCommand : public QUndoCommand {
 public:
  using Apply = std::function<void(const QString&)>;
  SetTextCommand(Apply apply, QString before, QString after, const QString& text);
  void undo() override;
  void redo() override;

 private:
  Apply apply_;
  QString before_;
  QString after_;
};

// Turns the user's typing in a line edit into undo steps, one per edit: from the first changed
// character to Commit(), which the box losing the focus or Return calls, and so must anything
// that reads or replaces the box's text. Texts the program sets are no steps.
class LineEditSteps : public QObject {
  Q_OBJECT
 public:
  // `make` builds the step from the text before the edit and after it.
  using MakeStep =
      std::function<std::unique_ptr<QUndoCommand>(const QString& before, const QString& after)>;
  LineEditSteps(QLineEdit* edit, QUndoStack* stack, MakeStep make);
  void Commit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* edit_;
  QUndoStack* stack_;
  MakeStep make_;
  QString previous_;  // the text before its last change
  QString current_;
  QString before_;  // the text when the pending edit began
  bool pending_ = false;
};

}  // namespace pelm

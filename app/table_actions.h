#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <thread>

#include "portfolio/clipboard_block.h"
#include "portfolio/number_text.h"
#include "portfolio/portfolio.h"

class QAction;
class QMenu;
class QTableView;
class QUndoStack;

namespace pelm {

class MessageBoxes;

// Where a block would land with its top-left corner at (column, row): empty when it fits the
// typed columns, else the text of the box that says which cells are in the way. A ragged block
// is as wide as its longest row.
QString PasteRefusal(const TableColumns& columns, const QStringList& columnNames, int rows,
                     int column, int row, int blockColumns, int blockRows);

// The column headings of the two tables, as messages name them.
QStringList PelmColumnNames();
QStringList DividentsColumnNames();

// What a table needs for range editing; the texts are the portfolio's, read at each use.
struct TableEditing {
  QTableView* grid = nullptr;
  TextTable* table = nullptr;
  TableColumns columns;
  QStringList columnNames;
  const NumberTexts* texts = nullptr;
  QUndoStack* stack = nullptr;
  std::shared_ptr<MessageBoxes> boxes;
  // The text a cleared typed cell takes.
  std::function<QString(int column)> clearedText;
  // Takes in whatever is being typed (a cell editor, the boxes) before a step is made.
  std::function<void()> commitEdits;
};

// Copy, paste and clear on one grid, by key and by its context menu, which also offers undo and
// redo. The menu is a list of actions, so other features add their entries with AddMenuAction.
class TableActions : public QObject {
  Q_OBJECT
 public:
  TableActions(TableEditing editing, QAction* undo, QAction* redo, QObject* parent);

  // The selected range as text and as HTML, the cell texts as shown.
  void Copy();
  // The clipboard's block at the current cell. A large one is read on a thread of its own, so
  // the window answers meanwhile, and lands when it is read; a newer paste or CancelPaste drops
  // a reading that has not landed.
  void Paste();
  void CancelPaste();
  // The typed cells of the selection, in one step.
  void Clear();

  // Appends an entry to the context menu; null appends a separator.
  void AddMenuAction(QAction* action);
  QMenu* BuildMenu(QWidget* parent) const;

 private:
  struct Reading;
  void Land(const Reading& reading);

  TableEditing e_;
  QList<QAction*> menu_;
  quint64 pastes_ = 0;   // the latest paste; a reading for an earlier one does not land
  std::jthread reader_;  // last: it stops and is joined before anything else goes
};

}  // namespace pelm

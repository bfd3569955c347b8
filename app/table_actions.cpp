/*
 * Carries out copy, paste and clear on one grid and builds its context menu. A paste has two
 * stages: Paste copies what it needs from the window into a Reading, whose Read parses and cleans
 * the cells, inline or on a worker thread; Land then checks that the block fits and writes it on
 * the window's thread. The counter pastes_ ties the stages together, since a reading lands only
 * while its number is the latest. Paste and clear first take in text still being typed, then
 * change the table through one undo step.
 */
#include "app/table_actions.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QUndoStack>
#include <algorithm>
#include <memory>

#include "app/environment.h"
#include "app/grid_model.h"
#include "app/table_undo.h"

namespace pelm {

namespace {

QString Quoted(const QString& name) {
  return QStringLiteral("«%1»").arg(name);
}

// Rows count from zero in the code and from one in messages: (2, 4) gives "3–5" and (2, 2) gives
// "3".
QString RowRange(int first, int last) {
  return first == last ? QString::number(first + 1)
                       : QStringLiteral("%1–%2").arg(first + 1).arg(last + 1);
}

// The selected cells' bounding range; the current cell when nothing is selected.
struct Range {
  // The defaults make an empty range: right is below left and bottom below top, so loops over it
  // run zero times.
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
};

Range SelectedRange(const QTableView* grid) {
  Range r;
  const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) {
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid()) return r;
    return {current.column(), current.row(), current.column(), current.row()};
  }
  // The selected cells come in no promised order, so the first only seeds the bounds. Cells (1, 4)
  // and (3, 2), as column and row, give left 1, top 2, right 3, bottom 4.
  r = {selected[0].column(), selected[0].row(), selected[0].column(), selected[0].row()};
  for (const QModelIndex& i : selected) {
    r.left = std::min(r.left, i.column());
    r.right = std::max(r.right, i.column());
    r.top = std::min(r.top, i.row());
    r.bottom = std::max(r.bottom, i.row());
  }
  return r;
}

// Whether a cell of the selected range belongs to the selection: a scattered selection leaves
// cells out, and with nothing selected the range is the current cell alone.
bool InSelection(const QTableView* grid, int column, int row) {
  const QItemSelectionModel* selection = grid->selectionModel();
  return !selection->hasSelection() || selection->isSelected(grid->model()->index(row, column));
}

QString NotPasted(const QStringList& reasons) {
  return QStringLiteral("Блок не вставлен, таблица не изменилась.\n") + reasons.join(u'\n');
}

// A clipboard text up to this size is read at once: well under a millisecond.
constexpr qsizetype kReadInline = 64 * 1024;

}  // namespace

// A paste on its way: what it reads, copied from the window, as it may be read on another
// thread; where it lands; and once read, the cells as they will be stored or why nothing is.
struct TableActions::Reading {
  quint64 paste = 0;
  int column = 0;
  int row = 0;
  QString data;
  bool html = false;
  TableColumns columns;
  QStringList columnNames;
  NumberTexts texts;

  CellBlock cells;
  QString refusal;

  // Works on this object's own copies, so it can run off the window's thread. It ends with the
  // cells ready, with a refusal, or stopped half way with cells only partly cleaned, so a caller
  // that can stop it must test the token before using them.
  void Read(const std::stop_token& stop) {
    try {
      cells = html ? BlockFromHtml(data, stop) : BlockFromText(data, stop);
    } catch (const BlockTooLargeError& e) {
      refusal = NotPasted({e.Message()});
      return;
    }
    data.clear();
    for (qsizetype r = 0; r < cells.size(); ++r) {
      QStringList& cellsOfRow = cells[r];
      for (qsizetype c = 0; c < cellsOfRow.size(); ++c) {
        if (stop.stop_requested()) return;
        // The column in the table: block column 2 of a paste at column 3 is column 5. A block may
        // reach past the right edge here; such cells skip the number cleaning, and Land refuses
        // the block.
        const qsizetype at = column + c;
        QString& text = cellsOfRow[c];
        if (at < columns.number.size() && columns.number[at]) text = CleanPastedNumber(text, texts);
        // The length is tested after cleaning, on the text that would be stored.
        text = StorableTextValidator::Clean(text);
        // Refused whole, never cut: the cell keeps what it had.
        if (text.size() > kMaxTextLength) {
          refusal = NotPasted({QStringLiteral("Текст для столбца %1, строки %2 длиннее %3 знаков: "
                                              "столько в ячейку не помещается.")
                                   .arg(Quoted(columnNames.value(at)))
                                   .arg(row + r + 1)
                                   .arg(QLocale(QLocale::Russian).toString(kMaxTextLength))});
          cells.clear();
          return;
        }
      }
    }
  }
};

// Gathers every reason, so that one box names all that is in the way. With 14 columns and 10 rows,
// a block of 3 columns and 4 rows at column 12, row 8 gives lastColumn 13 and lastRow 9, and both
// edges are reported with 2 columns and 2 rows left.
QString PasteRefusal(const TableColumns& columns, const QStringList& columnNames, int rows,
                     int column, int row, int blockColumns, int blockRows) {
  const int tableColumns = static_cast<int>(columns.typed.size());
  // Cut to the table's edge so that typed[c] stays in range; the part beyond it is reported
  // separately.
  const int lastColumn = std::min(column + blockColumns, tableColumns) - 1;
  const int lastRow = std::min(row + blockRows, rows) - 1;
  QStringList derived;
  for (int c = column; c <= lastColumn; ++c) {
    if (!columns.typed[c]) derived.append(Quoted(columnNames.value(c)));
  }
  QStringList reasons;
  if (!derived.isEmpty()) {
    reasons.append(
        QStringLiteral("Мешают ячейки, которые заполняет пересчёт: %1 %2, %3 %4.")
            .arg(derived.size() == 1 ? QStringLiteral("столбец") : QStringLiteral("столбцы"),
                 derived.join(QStringLiteral(", ")),
                 lastRow == row ? QStringLiteral("строка") : QStringLiteral("строки"),
                 RowRange(row, lastRow)));
  }
  // Land passes the most rows the table may have, not its present count, so a block that only
  // needs new rows gets no refusal here.
  if (row + blockRows > rows) {
    reasons.append(QStringLiteral("Блок выходит за нижний край таблицы: строк в блоке %1, а "
                                  "от строки %2 до конца таблицы %3.")
                       .arg(blockRows)
                       .arg(row + 1)
                       .arg(rows - row));
  }
  if (column + blockColumns > tableColumns) {
    reasons.append(QStringLiteral("Блок выходит за правый край таблицы: столбцов в блоке %1, а "
                                  "от столбца %2 до края таблицы %3.")
                       .arg(blockColumns)
                       .arg(Quoted(columnNames.value(column)))
                       .arg(tableColumns - column));
  }
  if (reasons.isEmpty()) return {};
  return NotPasted(reasons);
}

// The order must follow the grid's column numbers, as messages look a name up by column index.
QStringList PelmColumnNames() {
  return {QStringLiteral("инструмент"),
          QStringLiteral("к-во"),
          QStringLiteral("цена инструмента нач."),
          QStringLiteral("цена инструмента пок."),
          QStringLiteral("цена инструмента прод."),
          QStringLiteral("цена пакета нач."),
          QStringLiteral("цена пакета пок."),
          QStringLiteral("цена пакета прод."),
          QStringLiteral("доходность пок."),
          QStringLiteral("доходность прод."),
          QStringLiteral("дивиденды план."),
          QStringLiteral("дивиденды сумм."),
          QStringLiteral("дивиденды проц."),
          QStringLiteral("примечание")};
}

QStringList DividentsColumnNames() {
  return {QStringLiteral("инструмент"), QStringLiteral("сумма"), QStringLiteral("дата")};
}

TableActions::TableActions(TableEditing editing, QAction* undo, QAction* redo, QObject* parent)
    : QObject(parent), e_(std::move(editing)) {
  struct Entry {
    QString text;
    QList<QKeySequence> keys;
    void (TableActions::*run)();
  };
  // Copy and paste keep the desktop's other bindings too (Ctrl+Insert, Shift+Insert).
  const Entry entries[] = {
      {QStringLiteral("Копировать"), QKeySequence::keyBindings(QKeySequence::Copy),
       &TableActions::Copy},
      {QStringLiteral("Вставить"), QKeySequence::keyBindings(QKeySequence::Paste),
       &TableActions::Paste},
      {QStringLiteral("Очистить"), {QKeySequence(Qt::Key_Delete)}, &TableActions::Clear},
  };
  for (const Entry& entry : entries) {
    // The grid owns these actions; the connection to this object ends when either of the two goes.
    auto* action = new QAction(entry.text, e_.grid);
    action->setShortcuts(entry.keys);
    // Only while the grid itself has the focus: an open cell editor keeps its own keys.
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, entry.run);
    e_.grid->addAction(action);
    menu_.append(action);
  }
  menu_.append(nullptr);
  // Undo and redo are borrowed from the caller, so several menus can show the same two actions in
  // the same enabled state.
  menu_.append(undo);
  menu_.append(redo);

  e_.grid->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is built anew at each request, so entries added later appear in it.
  connect(e_.grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QMenu* menu = BuildMenu(e_.grid);
    // popup returns at once, so the menu has to delete itself on closing; otherwise each one would
    // stay with the grid as its parent.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e_.grid->viewport()->mapToGlobal(pos));
  });
}

void TableActions::AddMenuAction(QAction* action) {
  menu_.append(action);
}

QMenu* TableActions::BuildMenu(QWidget* parent) const {
  auto* menu = new QMenu(parent);
  for (QAction* action : menu_) {
    if (action) {
      menu->addAction(action);
    } else {
      menu->addSeparator();
    }
  }
  return menu;
}

void TableActions::Copy() {
  const Range r = SelectedRange(e_.grid);
  if (r.right < r.left) return;
  CellBlock block;
  for (int row = r.top; row <= r.bottom; ++row) {
    QStringList cells;
    for (int column = r.left; column <= r.right; ++column) {
      // Cells left out of a scattered selection travel empty, keeping the others in place.
      // So does the empty row below the table.
      const bool held = row < e_.table->RowCount() && InSelection(e_.grid, column, row);
      cells.append(held ? e_.table->Cell(column, row) : QString());
    }
    block.append(cells);
  }
  auto* mime = new QMimeData;
  mime->setText(BlockToText(block));
  mime->setHtml(BlockToHtml(block));
  // The clipboard takes ownership of the object, so it is not deleted here. Both forms travel
  // together and the receiving program picks one.
  QGuiApplication::clipboard()->setMimeData(mime);
}

void TableActions::Paste() {
  if (e_.commitEdits) e_.commitEdits();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime || !(mime->hasText() || mime->hasHtml())) return;
  auto reading = std::make_shared<Reading>();
  // Plain text wins when the clipboard offers both; HTML is read only when there is no text.
  reading->html = !mime->hasText();
  reading->data = reading->html ? mime->html() : mime->text();
  QModelIndex current = e_.grid->currentIndex();
  if (!current.isValid()) current = e_.grid->model()->index(0, 0);
  // From here on an earlier reading is out of date, whether it is still running or already queued
  // to land.
  reading->paste = ++pastes_;
  reading->column = current.column();
  reading->row = current.row();
  // Copies, so that the worker never reads settings the window may change meanwhile.
  reading->columns = e_.columns;
  reading->columnNames = e_.columnNames;
  reading->texts = *e_.texts;

  if (reading->data.size() <= kReadInline) {
    // Replacing the thread object asks the old reader to stop and joins it. The empty token passed
    // to Read can never ask for a stop, so this reading runs to its end.
    reader_ = {};
    reading->Read({});
    Land(*reading);
    return;
  }
  // The shared pointer keeps the reading alive through the thread and the queued call after it.
  // The assignment also stops and joins the reader before this one.
  reader_ = std::jthread([this, reading](std::stop_token stop) {
    reading->Read(stop);
    if (stop.stop_requested()) return;
    // Queued to this object's thread, since Land shows boxes and changes the table and the
    // selection.
    QMetaObject::invokeMethod(
        this, [this, reading] { Land(*reading); }, Qt::QueuedConnection);
  });
}

void TableActions::CancelPaste() {
  // Both steps are needed: the new number drops a reading already queued to land, which stopping
  // the thread cannot reach, and the empty thread stops one still being read.
  ++pastes_;
  reader_ = {};
}

void TableActions::Land(const Reading& reading) {
  if (reading.paste != pastes_) return;
  if (!reading.refusal.isEmpty()) {
    e_.boxes->ShowMessage(AppTitle(), reading.refusal);
    return;
  }
  const CellBlock& block = reading.cells;
  const int blockRows = static_cast<int>(block.size());
  const int blockColumns = static_cast<int>(BlockWidth(block));
  if (blockColumns == 0) return;
  // A block reaching past the last row adds the rows it needs, as far as the table may grow.
  const QString refusal = PasteRefusal(e_.columns, e_.columnNames, e_.table->MaxRows(),
                                       reading.column, reading.row, blockColumns, blockRows);
  if (!refusal.isEmpty()) {
    e_.boxes->ShowMessage(AppTitle(), refusal);
    return;
  }

  // A short row of a ragged block covers only its own cells.
  QList<CellChange> changes;
  for (int r = 0; r < blockRows; ++r) {
    for (int c = 0; c < block[r].size(); ++c) {
      // The old text is left empty here; MakeSetCells fills it in from the table.
      changes.append({reading.column + c, reading.row + r, {}, block[r][c]});
    }
  }
  // Pushing the step runs its redo, and that is what writes the cells. A paste that changes no
  // text gives no step, yet its range is still selected below.
  if (auto step = MakeSetCells(*e_.table, std::move(changes), QStringLiteral("Вставка"))) {
    e_.stack->push(step.release());
  }
  // The pasted range stays selected, as in a spreadsheet.
  const QAbstractItemModel* model = e_.grid->model();
  // Must follow the push: the lower corner may lie in rows that the step has just added.
  e_.grid->selectionModel()->select(
      QItemSelection(model->index(reading.row, reading.column),
                     model->index(reading.row + blockRows - 1, reading.column + blockColumns - 1)),
      QItemSelectionModel::ClearAndSelect);
}

void TableActions::Clear() {
  if (e_.commitEdits) e_.commitEdits();
  const Range r = SelectedRange(e_.grid);
  QList<CellChange> changes;
  // Stops at the last real row: with 5 rows and rows 3 to 5 selected, only 3 and 4 are cleared. An
  // empty range has bottom -1 and clears nothing.
  for (int row = r.top; row <= std::min(r.bottom, e_.table->RowCount() - 1); ++row) {
    for (int column = r.left; column <= r.right; ++column) {
      // Cells that are not typed are passed over here, while a paste over them is refused.
      if (!e_.columns.typed[column] || !InSelection(e_.grid, column, row)) continue;
      changes.append({column, row, {}, e_.clearedText(column)});
    }
  }
  if (auto step = MakeSetCells(*e_.table, std::move(changes), QStringLiteral("Очистка"))) {
    e_.stack->push(step.release());
  }
}

}  // namespace pelm

#include "app/table_actions.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QUndoStack>
#include <algorithm>

#include "app/environment.h"
#include "app/grid_model.h"
#include "app/table_undo.h"

namespace pelm {

namespace {

QString Quoted(const QString& name) {
  return QStringLiteral("«%1»").arg(name);
}

QString RowRange(int first, int last) {
  return first == last ? QString::number(first + 1)
                       : QStringLiteral("%1–%2").arg(first + 1).arg(last + 1);
}

// The selected cells' bounding range; the current cell when nothing is selected.
struct Range {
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

}  // namespace

QString PasteRefusal(const TableColumns& columns, const QStringList& columnNames, int rows,
                     int column, int row, int blockColumns, int blockRows) {
  const int tableColumns = static_cast<int>(columns.typed.size());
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
  return QStringLiteral("Блок не вставлен, таблица не изменилась.\n") + reasons.join(u'\n');
}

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
      {QStringLiteral("Вставить"), QKeySequence::keyBindings(QKeySequence::Paste), nullptr},
      {QStringLiteral("Очистить"), {QKeySequence(Qt::Key_Delete)}, &TableActions::Clear},
  };
  for (const Entry& entry : entries) {
    auto* action = new QAction(entry.text, e_.grid);
    action->setShortcuts(entry.keys);
    // Only while the grid itself has the focus: an open cell editor keeps its own keys.
    action->setShortcutContext(Qt::WidgetShortcut);
    if (entry.run) {
      connect(action, &QAction::triggered, this, entry.run);
    } else {
      connect(action, &QAction::triggered, this, [this] { Paste(); });
    }
    e_.grid->addAction(action);
    menu_.append(action);
  }
  menu_.append(nullptr);
  menu_.append(undo);
  menu_.append(redo);

  e_.grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(e_.grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QMenu* menu = BuildMenu(e_.grid);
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
      cells.append(InSelection(e_.grid, column, row) ? e_.table->Cell(column, row) : QString());
    }
    block.append(cells);
  }
  auto* mime = new QMimeData;
  mime->setText(BlockToText(block));
  mime->setHtml(BlockToHtml(block));
  QGuiApplication::clipboard()->setMimeData(mime);
}

bool TableActions::Paste() {
  if (e_.commitEdits) e_.commitEdits();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime) return false;
  CellBlock block;
  if (mime->hasText()) {
    block = BlockFromText(mime->text());
  } else if (mime->hasHtml()) {
    block = BlockFromHtml(mime->html());
  }
  if (block.isEmpty() || block[0].isEmpty()) return false;

  QModelIndex current = e_.grid->currentIndex();
  if (!current.isValid()) current = e_.grid->model()->index(0, 0);
  const int blockRows = static_cast<int>(block.size());
  const int blockColumns = static_cast<int>(block[0].size());
  const QString refusal = PasteRefusal(e_.columns, e_.columnNames, e_.table->RowCount(),
                                       current.column(), current.row(), blockColumns, blockRows);
  if (!refusal.isEmpty()) {
    e_.boxes->ShowMessage(AppTitle(), refusal);
    return false;
  }

  QList<CellChange> changes;
  for (int r = 0; r < blockRows; ++r) {
    for (int c = 0; c < blockColumns; ++c) {
      const int column = current.column() + c;
      QString text = block[r][c];
      if (e_.columns.number[column]) text = CleanPastedNumber(text, *e_.texts);
      changes.append({column, current.row() + r, {}, StorableTextValidator::Clean(text)});
    }
  }
  if (auto step = MakeSetCells(*e_.table, std::move(changes), QStringLiteral("Вставка"))) {
    e_.stack->push(step.release());
  }
  // The pasted range stays selected, as in a spreadsheet.
  const QAbstractItemModel* model = e_.grid->model();
  e_.grid->selectionModel()->select(
      QItemSelection(current, model->index(current.row() + blockRows - 1,
                                           current.column() + blockColumns - 1)),
      QItemSelectionModel::ClearAndSelect);
  return true;
}

void TableActions::Clear() {
  if (e_.commitEdits) e_.commitEdits();
  const Range r = SelectedRange(e_.grid);
  QList<CellChange> changes;
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int column = r.left; column <= r.right; ++column) {
      if (!e_.columns.typed[column] || !InSelection(e_.grid, column, row)) continue;
      changes.append({column, row, {}, e_.clearedText(column)});
    }
  }
  if (auto step = MakeSetCells(*e_.table, std::move(changes), QStringLiteral("Очистка"))) {
    e_.stack->push(step.release());
  }
}

}  // namespace pelm

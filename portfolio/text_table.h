#pragma once

#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

namespace pelm {

// A grid of text cells addressed by column and row, both from 0. It always has its base rows and
// grows up to its limit; rows added take the texts set as the new row's. The window's grids are
// views over it; the listeners tell the view which cell changed and when the row count changes.
class TextTable {
 public:
  using Listener = std::function<void(int column, int row)>;
  // What a column is called where the user is told of it (a message, a screen reader).
  using ColumnNames = QString (*)(int column);
  // Called with the old and the new row count before the change (done false) and after it.
  using RowsListener = std::function<void(int from, int to, bool done)>;

  TextTable(int columns, int rows, ColumnNames names = nullptr, int maxRows = 0)
      : columns_(columns),
        rows_(rows),
        baseRows_(rows),
        maxRows_(std::max(rows, maxRows)),
        cells_(size_t(columns) * size_t(rows)),
        newRow_(size_t(columns)),
        names_(names) {}
  // A copy has the cells and no listener: the listener is the view of the original table.
  TextTable(const TextTable& other)
      : columns_(other.columns_),
        rows_(other.rows_),
        baseRows_(other.baseRows_),
        maxRows_(other.maxRows_),
        cells_(other.cells_),
        newRow_(other.newRow_),
        names_(other.names_) {}
  // A table under a view is changed cell by cell, so that the view hears of each change.
  TextTable& operator=(const TextTable&) = delete;

  int ColumnCount() const { return columns_; }
  int RowCount() const { return rows_; }
  // The rows every table has (those the older program reads) and the most it may have.
  int BaseRows() const { return baseRows_; }
  int MaxRows() const { return maxRows_; }

  // Grows or shrinks to `rows`, kept within the base and the limit.
  void SetRowCount(int rows) {
    rows = std::clamp(rows, baseRows_, maxRows_);
    if (rows == rows_) return;
    const int from = rows_;
    if (rowsListener_) rowsListener_(from, rows, false);
    cells_.resize(size_t(rows) * size_t(columns_));
    for (int row = from; row < rows; ++row) {
      for (int column = 0; column < columns_; ++column)
        cells_[Index(column, row)] = newRow_[column];
    }
    rows_ = rows;
    if (rowsListener_) rowsListener_(from, rows, true);
  }
  // The texts of a row added from now on, column by column.
  void SetNewRowTexts(std::vector<QString> texts) {
    texts.resize(size_t(columns_));
    newRow_ = std::move(texts);
  }
  const QString& NewRowText(int column) const { return newRow_[size_t(column)]; }

  const QString& Cell(int column, int row) const { return cells_[Index(column, row)]; }
  void SetCell(int column, int row, const QString& text) {
    QString& cell = cells_[Index(column, row)];
    if (cell == text) return;
    cell = text;
    if (listener_) listener_(column, row);
  }

  void SetListener(Listener listener) { listener_ = std::move(listener); }
  void SetRowsListener(RowsListener listener) { rowsListener_ = std::move(listener); }

  QString ColumnName(int column) const { return names_ ? names_(column) : QString(); }

 private:
  size_t Index(int column, int row) const {
    return size_t(row) * size_t(columns_) + size_t(column);
  }

  int columns_;
  int rows_;
  int baseRows_;
  int maxRows_;
  std::vector<QString> cells_;
  std::vector<QString> newRow_;
  ColumnNames names_;
  Listener listener_;
  RowsListener rowsListener_;
};

}  // namespace pelm

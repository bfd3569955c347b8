#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace pelm {

// A fixed grid of text cells addressed by column and row, both from 0. The window's grids are
// views over it; the listener tells the view which cell changed.
class TextTable {
 public:
  using Listener = std::function<void(int column, int row)>;
  // What a column is called where the user is told of it (a message, a screen reader).
  using ColumnNames = QString (*)(int column);

  TextTable(int columns, int rows, ColumnNames names = nullptr)
      : columns_(columns), rows_(rows), cells_(columns * rows), names_(names) {}
  // A copy has the cells and no listener: the listener is the view of the original table.
  TextTable(const TextTable& other)
      : columns_(other.columns_), rows_(other.rows_), cells_(other.cells_), names_(other.names_) {}
  // A table under a view is changed cell by cell, so that the view hears of each change.
  TextTable& operator=(const TextTable&) = delete;

  int ColumnCount() const { return columns_; }
  int RowCount() const { return rows_; }

  const QString& Cell(int column, int row) const { return cells_[Index(column, row)]; }
  void SetCell(int column, int row, const QString& text) {
    QString& cell = cells_[Index(column, row)];
    if (cell == text) return;
    cell = text;
    if (listener_) listener_(column, row);
  }

  void SetListener(Listener listener) { listener_ = std::move(listener); }

  QString ColumnName(int column) const { return names_ ? names_(column) : QString(); }

 private:
  int Index(int column, int row) const { return row * columns_ + column; }

  int columns_;
  int rows_;
  std::vector<QString> cells_;
  ColumnNames names_;
  Listener listener_;
};

}  // namespace pelm

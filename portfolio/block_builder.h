/*
 * Assembles a CellBlock cell by cell. Cells collect in a pending row, EndRow moves that row into
 * the block and Take hands the block over, so a row not ended before Take is lost. Each limit is
 * tested before the append: the 65th cell of a row throws.
 */
#pragma once

// Shared by the clipboard's two readers: gathers cells and rows within the block's limits.

#include <QLocale>

#include "portfolio/clipboard_block.h"

namespace pelm {

inline BlockTooLargeError BlockOverLimit(qsizetype limit, const char16_t* what) {
  return BlockTooLargeError(
      QStringLiteral("Блок больше, чем могут вместить таблицы: в нём больше %1 %2.")
          .arg(QLocale(QLocale::Russian).toString(limit), QString::fromUtf16(what)));
}

inline void CheckBlockText(qsizetype size) {
  if (size > kMaxBlockText) throw BlockOverLimit(kMaxBlockText, u"знаков");
}

class BlockBuilder {
 public:
  void AddCell(QString cell) {
    if (row_.size() == kMaxBlockColumns) throw BlockOverLimit(kMaxBlockColumns, u"столбцов");
    row_.append(std::move(cell));
  }
  // Empty cells after a cell spanning columns.
  void AddCovered(qsizetype count) {
    if (row_.size() + count > kMaxBlockColumns) {
      throw BlockOverLimit(kMaxBlockColumns, u"столбцов");
    }
    for (qsizetype k = 0; k < count; ++k) row_.append(QString());
  }
  bool RowEmpty() const { return row_.isEmpty(); }
  void EndRow() {
    if (block_.size() == kMaxBlockRows) throw BlockOverLimit(kMaxBlockRows, u"строк");
    block_.append(std::move(row_));
    // A moved-from list has no promised contents, so the next row starts from a new one.
    row_ = QStringList();
  }
  CellBlock Take() { return std::move(block_); }

 private:
  CellBlock block_;
  QStringList row_;
};

}  // namespace pelm

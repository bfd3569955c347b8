#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace pelm {

// Short texts as slices of one shared block, each terminated as every QString is: writing some
// eighty cell texts at once, a heap block each would cost more than all their digits. Being
// shared, no slice is ever changed in place: the first change copies it out, as for any
// implicitly shared string. A block goes when its last slice does.
class TextBlock {
 public:
  TextBlock() = default;
  // The references held for slices to come belong to this block alone.
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;
  ~TextBlock() { ReturnSpareReferences(); }

  QString Carve(QStringView text) {
    const qsizetype size = text.size();
    if (size >= kBlockChars / 8) return text.toString();
    if (block_.isNull() || used_ + size + 1 > block_.size()) StartBlock();
    QString::DataPointer& block = block_.data_ptr();
    char16_t* const begin = block.data() + used_;
    CopyShort(text.utf16(), size, begin);
    begin[size] = u'\0';
    used_ += size + 1;
    --spareReferences_;  // the slice takes one of them
    return QString(QString::DataPointer(block.d_ptr(), begin, size));
  }

 private:
  static constexpr qsizetype kBlockChars = 512;

  // Copies the few characters of a cell text inline: a library copy costs more in its call than
  // in its bytes here. Two overlapping moves cover every length up to twice their width.
  static void CopyShort(const char16_t* from, qsizetype size, char16_t* to) {
    const auto move = [&]<size_t Chars>(std::integral_constant<size_t, Chars>) {
      char16_t head[Chars];
      char16_t tail[Chars];
      std::memcpy(head, from, sizeof head);
      std::memcpy(tail, from + size - Chars, sizeof tail);
      std::memcpy(to, head, sizeof head);
      std::memcpy(to + size - Chars, tail, sizeof tail);
    };
    if (size > 16) {
      std::copy_n(from, size, to);
    } else if (size >= 8) {
      move(std::integral_constant<size_t, 8>());
    } else if (size >= 4) {
      move(std::integral_constant<size_t, 4>());
    } else if (size >= 2) {
      move(std::integral_constant<size_t, 2>());
    } else if (size == 1) {
      to[0] = from[0];
    }
  }

  // A new block, with a reference for every slice it can hold taken at once: each slice then
  // costs no atomic step of its own. Every slice takes one character at least.
  void StartBlock() {
    ReturnSpareReferences();
    block_ = QString(kBlockChars, Qt::Uninitialized);
    used_ = 0;
    spareReferences_ = kBlockChars;
    block_.data_ptr().d_ptr()->ref_.fetchAndAddRelaxed(static_cast<int>(spareReferences_));
  }

  // Gives back the references no slice took; block_ still holds its own, so this never frees.
  void ReturnSpareReferences() {
    if (spareReferences_ > 0)
      block_.data_ptr().d_ptr()->ref_.fetchAndSubRelease(static_cast<int>(spareReferences_));
    spareReferences_ = 0;
  }

  QString block_;
  qsizetype used_ = 0;
  qsizetype spareReferences_ = 0;
};

}  // namespace pelm

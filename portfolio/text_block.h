#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <utility>

namespace pelm {

// Short texts as slices of one shared block, each terminated as every QString is: writing some
// eighty cell texts at once, a heap block each would cost more than all their digits. Being
// shared, no slice is ever changed in place: the first change copies it out, as for any
// implicitly shared string. A block goes when its last slice does.
class TextBlock {
 public:
  QString Carve(QStringView text) {
    constexpr qsizetype kBlockChars = 512;
    const qsizetype size = text.size();
    if (size >= kBlockChars / 8) return text.toString();
    if (block_.isNull() || used_ + size + 1 > block_.size()) {
      block_ = QString(kBlockChars, Qt::Uninitialized);
      used_ = 0;
    }
    QString::DataPointer slice = block_.data_ptr();  // one more reference to the block
    char16_t* const begin = slice.data() + used_;
    std::copy_n(text.utf16(), size, begin);
    begin[size] = u'\0';
    slice.setBegin(begin);
    slice.size = size;
    used_ += size + 1;
    return QString(std::move(slice));
  }

 private:
  QString block_;
  qsizetype used_ = 0;
};

}  // namespace pelm

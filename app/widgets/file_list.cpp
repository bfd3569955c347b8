#include "file_list.h"

#include <QDir>
#include <QStyledItemDelegate>

namespace pelm {

namespace {

constexpr int kItemHeight = 13;

// Rows as high as the window's 11-pixel font needs, not as high as the style would make them.
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight};
  }
};

}  // namespace

PelmFileList::PelmFileList(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new FixedHeightDelegate(this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
}

void PelmFileList::setDirectory(const QString& path) {
  folder_ = path.isEmpty() ? QString() : QDir(path).absolutePath();
  stale_ = true;
  if (isVisible()) Refresh();
}

void PelmFileList::setNameFilter(const QString& pattern) {
  filter_ = pattern;
  stale_ = true;
  if (isVisible()) Refresh();
}

void PelmFileList::Refresh() {
  stale_ = false;
  clear();
  if (folder_.isEmpty()) return;
  const QDir dir(folder_, filter_, QDir::Name | QDir::IgnoreCase, QDir::Files);
  if (!dir.exists()) return;
  addItems(dir.entryList());
}

void PelmFileList::showEvent(QShowEvent* event) {
  if (stale_) Refresh();
  QListWidget::showEvent(event);
}

}  // namespace pelm

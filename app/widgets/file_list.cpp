#include "file_list.h"

#include <QDir>
#include <QFileInfo>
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
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { FolderChanged(); });
}

void PelmFileList::setDirectory(const QString& path) {
  folder_ = path.isEmpty() ? QString() : QDir(path).absolutePath();
  stale_ = true;
  Watch();
  if (isVisible()) Refresh();
}

// The folder, and its parent so that the folder's making is seen too.
void PelmFileList::Watch() {
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  if (folder_.isEmpty()) return;
  const QFileInfo folder(folder_);
  if (folder.isDir()) watcher_.addPath(folder_);
  if (folder.dir().exists()) watcher_.addPath(folder.absolutePath());
}

void PelmFileList::FolderChanged() {
  if (!watcher_.directories().contains(folder_)) Watch();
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

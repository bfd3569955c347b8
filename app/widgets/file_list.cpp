#include "file_list.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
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
  if (watcher_) Watch();
  if (isVisible()) Refresh();
}

// The folder; while it is missing, its parent, so that its making is seen. Never the parent of a
// folder that exists: every save of a portfolio kept there would read the folder again.
void PelmFileList::Watch() {
  if (!watcher_) {
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { FolderChanged(); });
  }
  Unwatch();
  if (folder_.isEmpty()) return;
  const QFileInfo folder(folder_);
  if (folder.isDir()) {
    watcher_->addPath(folder_);
  } else if (folder.dir().exists()) {
    watcher_->addPath(folder.absolutePath());
  }
}

void PelmFileList::Unwatch() {
  if (watcher_ && !watcher_->directories().isEmpty()) {
    watcher_->removePaths(watcher_->directories());
  }
}

void PelmFileList::FolderChanged() {
  // The folder was made or removed: watch what now tells of its files.
  if (!watcher_->directories().contains(folder_) || !QFileInfo(folder_).isDir()) Watch();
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

// The folder is first watched when the list is first shown: a list never shown costs nothing.
void PelmFileList::showEvent(QShowEvent* event) {
  if (!watcher_) Watch();
  if (stale_) Refresh();
  QListWidget::showEvent(event);
}

}  // namespace pelm

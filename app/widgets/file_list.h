#pragma once

#include <QListWidget>
#include <QString>

class QFileSystemWatcher;

namespace pelm {

// A flat list of the bare names of the files in one folder that match a name filter, sorted by
// name. The folder is read when the list is shown, and again whenever a file comes or goes while
// it is shown (also when the folder itself is made); a missing folder gives an empty list. A
// list never shown watches nothing.
class PelmFileList : public QListWidget {
  Q_OBJECT
  Q_PROPERTY(QString directory READ directory WRITE setDirectory)
  Q_PROPERTY(QString nameFilter READ nameFilter WRITE setNameFilter)

 public:
  explicit PelmFileList(QWidget* parent = nullptr);

  QString directory() const { return folder_; }
  // A relative path is taken against the working folder at the time of the call.
  void setDirectory(const QString& path);
  QString nameFilter() const { return filter_; }
  void setNameFilter(const QString& pattern);

  void Refresh();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Watch();
  void Unwatch();
  void FolderChanged();

  QFileSystemWatcher* watcher_ = nullptr;  // made when first shown
  QString folder_;
  QString filter_ = QStringLiteral("*.ini");
  bool stale_ = true;
};

}  // namespace pelm

#include "portfolio/links.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "portfolio/errors.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelm {

namespace {

// As many links as the system itself follows on one path.
constexpr int kMaxLinkHops = 40;

// Pushes the names of `path` on `names`, the first on top.
void PushNames(const QByteArray& path, std::vector<QByteArray>& names) {
  const QList<QByteArray> parts = path.split('/');
  for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
    if (!part->isEmpty() && *part != ".") names.push_back(*part);
  }
}

// Walks an absolute path name by name, as the system resolves it, on its bytes: a folder name
// need not be text the toolkit can hold.
QByteArray PlantedLinkIn(const QByteArray& absolute) {
  std::vector<QByteArray> names;
  PushNames(absolute, names);
  QByteArray reached;  // the real folder so far; empty for the root
  int links = 0;
  while (!names.empty()) {
    const QByteArray name = std::move(names.back());
    names.pop_back();
    if (name == "..") {
      reached.truncate(std::max<qsizetype>(reached.lastIndexOf('/'), 0));
      continue;
    }
    QByteArray next = reached + '/' + name;
    struct stat info;
    // What is not there holds no link; the call that needs it says why it is missing.
    if (::lstat(next.constData(), &info) != 0) return {};
    if (!S_ISLNK(info.st_mode)) {
      reached = std::move(next);
      continue;
    }
    if (++links > kMaxLinkHops) return {};
    struct stat folder;
    const QByteArray folderName = reached.isEmpty() ? QByteArray("/") : reached;
    if (::stat(folderName.constData(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
        (folder.st_mode & S_IWOTH) && info.st_uid != ::geteuid() && info.st_uid != folder.st_uid) {
      return next;
    }
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(next.constData(), target.data(), size_t(target.size()));
    if (n <= 0 || n >= target.size()) return {};
    target.truncate(n);
    if (target.startsWith('/')) reached.clear();
    PushNames(target, names);
  }
  return {};
}

}  // namespace

// `path` made absolute and followed through links to what is not one (or until a link's target
// cannot be read, or after as many links as the system itself would follow).
QString LinkedFile(const QString& path) {
  QString current = QFileInfo(path).absoluteFilePath();
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    // One look at the name itself; only a link, which is rare, is read further.
    struct stat info;
    if (::lstat(QFile::encodeName(current).constData(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      break;
    }
    QString target = QFileInfo(current).symLinkTarget();
    if (target.isEmpty()) break;
    current = std::move(target);
  }
  return current;
}

QString PlantedLink(const QString& path) {
  const QByteArray link = PlantedLinkIn(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
  return link.isEmpty() ? QString() : QFile::decodeName(link);
}

QString PlantedLinkReason(const QString& link) {
  return FillIn(QCoreApplication::translate("pelm",
                                            "the link %1 lies in a folder every user may write "
                                            "and belongs to another user: it is not followed"),
                {link});
}

QString FinalPath(const QString& path) {
  // A planted link is not followed: the name itself is the place.
  const QString current =
      PlantedLink(path).isEmpty() ? LinkedFile(path) : QFileInfo(path).absoluteFilePath();
  const QFileInfo last(current);
  const QString folder = QFileInfo(last.absolutePath()).canonicalFilePath();
  // A folder name the toolkit cannot hold comes back changed: the way to it that works is kept.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return current;
  return folder + u'/' + last.fileName();
}

}  // namespace pelm

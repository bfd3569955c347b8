#include "portfolio/file_access.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <vector>

#include "portfolio/errors.h"
#include "portfolio/file_calls.h"

// The save's guarantees rest on POSIX calls (fdatasync, rename, fsync of the folder); without
// them it could not tell a durable save from a lost one.
#ifndef Q_OS_UNIX
#error "myPELM saves through POSIX file calls: build it on Linux or another POSIX system"
#endif
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace pelm {

namespace {

QString TooLarge() {
  return QCoreApplication::translate("pelm", "it is larger than %1 MB")
      .arg(kMaxFileSize / (1024 * 1024));
}

// UTF-16 text: a byte-order mark followed by a NUL half, or a NUL in nearly every other byte
// while the bytes between are nearly never NUL. Code page 1251 text has no NUL at all.
bool LooksLikeUtf16(QByteArrayView data) {
  if (data.size() == 2 && (data == "\xFF\xFE" || data == "\xFE\xFF")) return true;
  if (data.size() >= 4 && ((data.startsWith("\xFF\xFE") && data[3] == 0) ||
                           (data.startsWith("\xFE\xFF") && data[2] == 0))) {
    return true;
  }
  const qsizetype n = std::min<qsizetype>(data.size(), 512) & ~qsizetype(1);
  if (n < 8) return false;
  qsizetype zeros[2] = {0, 0};
  for (qsizetype i = 0; i < n; ++i) {
    if (data[i] == 0) ++zeros[i & 1];
  }
  const qsizetype pairs = n / 2;
  const auto pattern = [pairs](qsizetype many, qsizetype few) {
    return many * 4 >= pairs * 3 && few * 8 <= pairs;
  };
  return pattern(zeros[0], zeros[1]) || pattern(zeros[1], zeros[0]);
}

FileContents Unreadable(const QString& reason, FileContents::Problem problem) {
  FileContents result;
  result.status = FileContents::Unreadable;
  result.problem = problem;
  result.reason = reason;
  return result;
}

QString SystemReason(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// Our temporary files are named ".<file name>~pelm-save-<process id>-<six letters or digits>";
// the file name is cut short where the whole would pass the system's limit on a name.
const QString kTempMark = QStringLiteral("~pelm-save-");
constexpr qsizetype kTempTail = 17;  // the process id at its longest, '-' and the six

QString TempStem(const QString& fileName) {
  QString stem = fileName;
  while (!stem.isEmpty() &&
         QFile::encodeName(u'.' + stem + kTempMark).size() + kTempTail > NAME_MAX) {
    stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
  }
  return stem;
}

QString TempName(const QString& fileName) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QString tag;
  for (int i = 0; i < 6; ++i)
    tag += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(36)]);
  return u'.' + TempStem(fileName) + kTempMark + QString::number(::getpid()) + u'-' + tag;
}

// Whether `tail` is what follows the mark in our temporary names: a process number (1 to 10
// digits, no leading zero), a hyphen and a tag of six lower-case letters or digits.
bool IsTempTail(QStringView tail) {
  const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  qsizetype digits = 0;
  while (digits < tail.size() && digit(tail[digits])) ++digits;
  if (digits == 0 || digits > 10 || tail[0] == u'0') return false;
  if (tail.size() != digits + 7 || tail[digits] != u'-') return false;
  for (const QChar c : tail.sliced(digits + 1)) {
    if (!digit(c) && !(c >= u'a' && c <= u'z')) return false;
  }
  return true;
}

// The stem of the file an entry of the folder would be a temporary file of; empty when the name
// is not exactly one of ours (nothing may follow the tag, not even a line feed).
QString TempNameStem(const QString& entry) {
  if (!entry.startsWith(u'.')) return {};
  const qsizetype mark = entry.lastIndexOf(kTempMark);
  if (mark < 2 || !IsTempTail(QStringView(entry).sliced(mark + kTempMark.size()))) return {};
  return entry.sliced(1, mark - 1);
}

// Calls `visit` with the name of each file in `folder`, in no order: a start with a thousand
// snapshots sorts none of them.
template <typename Visit>
void ForEachFile(const QString& folder, Visit visit) {
  QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System);
  while (entries.hasNext()) {
    entries.next();
    visit(entries.fileName());
  }
}

FileIdentity IdentityFrom(const struct stat& info) {
  FileIdentity identity;
  identity.exists = true;
  identity.device = quint64(info.st_dev);
  identity.inode = quint64(info.st_ino);
  identity.size = qint64(info.st_size);
  identity.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return identity;
}

// A leftover is certain only when everything holds: the entry is a regular file (not a link)
// owned by this user, and the lock its saving process holds on it can be taken, so no save is
// writing it, whatever machine or process namespace that save runs in. Where the file system
// cannot lock, only a file untouched for kLeftoverAgeSeconds goes. The file is removed while the
// lock is held.
void RemoveIfLeftover(const QString& folder, const QString& entry) {
  const QByteArray name = QFile::encodeName(folder + u'/' + entry);
  const int fd = fileCalls.open(name.constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
  if (fd < 0) return;
  struct stat info;
  bool leftover = false;
  if (fileCalls.fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
    if (fileCalls.flock(fd, LOCK_EX | LOCK_NB) == 0) {
      leftover = true;
    } else if (errno != EWOULDBLOCK && errno != EINTR) {
      leftover = std::time(nullptr) - info.st_mtime > kLeftoverAgeSeconds;
    }
  }
  if (leftover) fileCalls.unlink(name.constData());
  fileCalls.close(fd);
}

}  // namespace

QByteArray ContentDigest(QByteArrayView bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

FileCalls RealFileCalls() {
  return {
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      ::read,
      ::write,
      ::fstat,
      ::stat,
      ::fchmod,
      ::fdatasync,
      ::fsync,
      ::close,
      ::rename,
      ::unlink,
      ::flock,
  };
}

FileCalls fileCalls = RealFileCalls();

FileContents ReadFileBounded(const QString& path) {
  if (const QString link = PlantedLink(path); !link.isEmpty()) {
    return Unreadable(PlantedLinkReason(link), FileContents::System);
  }
  const QByteArray name = QFile::encodeName(path);
  // Without O_NONBLOCK a FIFO in place of the file would block the open for ever.
  const int fd = fileCalls.open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return Unreadable(SystemReason(errno), FileContents::System);
  }
  QString failure;
  FileContents::Problem problem = FileContents::System;
  QByteArray data;
  struct stat info;
  if (fileCalls.fstat(fd, &info) != 0) {
    failure = SystemReason(errno);
  } else if (!S_ISREG(info.st_mode)) {
    failure = QCoreApplication::translate("pelm", "it is not a regular file");
    problem = FileContents::NotRegular;
  } else if (info.st_size > kMaxFileSize) {
    failure = TooLarge();
    problem = FileContents::TooLarge;
  } else {
    // One byte more than the size tells a file that grew while we read it.
    data.resize(qsizetype(info.st_size) + 1);
    qsizetype got = 0;
    for (;;) {
      if (got == data.size()) {
        if (got > kMaxFileSize) {
          failure = TooLarge();
          problem = FileContents::TooLarge;
          break;
        }
        data.resize(std::min<qsizetype>(got * 2, kMaxFileSize + 1));
      }
      const ssize_t n = fileCalls.read(fd, data.data() + got, size_t(data.size() - got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        failure = SystemReason(errno);
        break;
      }
      if (n == 0) break;
      got += n;
    }
    data.resize(got);
  }
  if (fileCalls.close(fd) != 0 && failure.isEmpty()) failure = SystemReason(errno);
  if (failure.isEmpty() && LooksLikeUtf16(data)) {
    failure = QCoreApplication::translate("pelm", "it is UTF-16 text, not code page 1251");
    problem = FileContents::Utf16;
  }
  if (!failure.isEmpty()) return Unreadable(failure, problem);
  FileContents result;
  result.status = FileContents::Read;
  result.data = std::move(data);
  result.identity = IdentityFrom(info);
  result.identity.digest = ContentDigest(result.data);
  return result;
}

FileIdentity IdentityOf(const QString& path) {
  struct stat info;
  if (fileCalls.stat(QFile::encodeName(path).constData(), &info) != 0) return {};
  return IdentityFrom(info);
}

bool SameFile(const QString& a, const QString& b) {
  if (a == b) return true;
  const FileIdentity x = IdentityOf(a);
  const FileIdentity y = IdentityOf(b);
  return x.exists && y.exists && x.device == y.device && x.inode == y.inode;
}

FileIdentity WriteFileDurably(const QString& path, const QByteArray& data) {
  if (const QString link = PlantedLink(path); !link.isEmpty()) {
    throw WriteError(path, PlantedLinkReason(link));
  }
  // The file itself, not a link to it, is replaced. Its folder need not be resolved: by whatever
  // way it is named, the temporary file and the rename land in that same folder.
  const QString target = LinkedFile(path);
  const qsizetype slash = target.lastIndexOf(u'/');
  const QString folderPath = slash == 0 ? QStringLiteral("/") : target.first(slash);
  const QString fileName = target.sliced(slash + 1);
  const QByteArray targetName = QFile::encodeName(target);

  // The new file gets the old one's permissions; a new one the usual 0666 less the umask.
  struct stat old;
  const bool keepMode = fileCalls.stat(targetName.constData(), &old) == 0;
  if (!keepMode && errno != ENOENT) throw WriteError(path, SystemReason(errno));
  // A folder, a FIFO, a device: nothing a save may take the place of.
  if (keepMode && !S_ISREG(old.st_mode)) {
    throw WriteError(path, QCoreApplication::translate("pelm", "it is not a regular file"));
  }

  int fd = -1;
  QByteArray tempName;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    tempName = QFile::encodeName(folderPath + u'/' + TempName(fileName));
    fd = fileCalls.open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                        keepMode ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw WriteError(path, SystemReason(errno));

  // The lock tells others the file is being written. A second descriptor keeps it after the
  // checked close until the rename; where locks are not supported the save goes on without.
  int lockHolder = -1;
  if (fileCalls.flock(fd, LOCK_EX | LOCK_NB) == 0) lockHolder = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  const auto release = [&lockHolder] {
    if (lockHolder >= 0) ::close(lockHolder);
    lockHolder = -1;
  };
  // `error` is the failing call's errno, the reason the user is given (0: none known).
  const auto abandon = [&](bool stillOpen, int error) {
    if (stillOpen) fileCalls.close(fd);
    fileCalls.unlink(tempName.constData());
    release();
    return WriteError(path, error != 0 ? SystemReason(error) : QString());
  };
  for (qsizetype written = 0; written < data.size();) {
    const ssize_t n =
        fileCalls.write(fd, data.constData() + written, size_t(data.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw abandon(true, errno);
    if (n == 0) throw abandon(true, 0);
    written += n;
  }
  if (keepMode && fileCalls.fchmod(fd, old.st_mode & 07777) != 0) throw abandon(true, errno);
  if (fileCalls.fdatasync(fd) != 0) throw abandon(true, errno);
  if (fileCalls.close(fd) != 0) throw abandon(false, errno);
  if (fileCalls.rename(tempName.constData(), targetName.constData()) != 0) {
    throw abandon(false, errno);
  }

  struct stat written;
  const bool known = lockHolder >= 0 ? ::fstat(lockHolder, &written) == 0
                                     : ::stat(targetName.constData(), &written) == 0;
  release();
  FileIdentity identity;
  if (known) {
    identity = IdentityFrom(written);
    identity.digest = ContentDigest(data);
  }

  // The new contents are in place; the rename itself is durable once the folder is synced.
  const QByteArray folder = QFile::encodeName(folderPath);
  const int folderFd = fileCalls.open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (folderFd < 0) {
    throw PowerLossError(
        path,
        QCoreApplication::translate("pelm", "its folder could not be opened to sync it (%1)")
            .arg(SystemReason(errno)),
        identity);
  }
  if (fileCalls.fsync(folderFd) != 0) {
    const int error = errno;
    fileCalls.close(folderFd);
    throw PowerLossError(path,
                         QCoreApplication::translate("pelm", "its folder could not be synced (%1)")
                             .arg(SystemReason(error)),
                         identity);
  }
  if (fileCalls.close(folderFd) != 0) {
    throw PowerLossError(path,
                         QCoreApplication::translate("pelm", "its folder could not be synced (%1)")
                             .arg(SystemReason(errno)),
                         identity);
  }
  return identity;
}

void RemoveSaveLeftovers(const QString& path) {
  const QFileInfo target(FinalPath(path));
  const QString stem = TempStem(target.fileName());
  const QString folder = target.absolutePath();
  // No wildcard: a file name may hold the pattern's own special characters.
  ForEachFile(folder, [&](const QString& entry) {
    if (TempNameStem(entry) == stem) RemoveIfLeftover(folder, entry);
  });
}

void RemoveSaveLeftoversIn(const QString& folder) {
  ForEachFile(folder, [&](const QString& entry) {
    if (!TempNameStem(entry).isEmpty()) RemoveIfLeftover(folder, entry);
  });
}

}  // namespace pelm

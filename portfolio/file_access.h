#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "portfolio/links.h"

namespace pelm {

// The largest file we read. A full portfolio with long notes is well under a megabyte; anything
// bigger is not a portfolio and must not be loaded into memory whole.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// Which file stood at a path and in what state: a write by anyone changes it. Kept for the file
// as this run last read or wrote it, to tell a change made by someone else.
struct FileIdentity {
  bool exists = false;
  quint64 device = 0;
  quint64 inode = 0;
  qint64 size = 0;
  qint64 modifiedNs = 0;  // since 1970, in nanoseconds
  // A hash of the bytes where they were read or written (empty from IdentityOf). Times alone miss
  // a write of the same size within a file system's granularity: two seconds on a USB stick.
  QByteArray digest;
  friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNs == b.modifiedNs && a.digest == b.digest;
  }
};

// The hash FileIdentity keeps of a file's bytes.
QByteArray ContentDigest(QByteArrayView bytes);

// What stands at `path` now (links followed), without its digest; `exists` is false when
// nothing does.
FileIdentity IdentityOf(const QString& path);

// The same path, or another way to the same file: a link, a hard link, a folder mounted twice.
// Only the device and inode tell them all.
bool SameFile(const QString& a, const QString& b);

// What reading a file gave.
struct FileContents {
  enum Status { Read, Missing, Unreadable };
  Status status = Missing;
  // Why an existing file was not read, in kinds a caller may word its own way.
  enum Problem { None, NotRegular, TooLarge, Utf16, System };
  Problem problem = None;
  QByteArray data;
  QString reason;         // why an existing file could not be read, for the user
  FileIdentity identity;  // of the file these bytes were read from
};

// Reads a whole file without ever blocking on it: only a regular file of at most kMaxFileSize
// bytes that is not UTF-16 text, reached through no planted link, counts as read. Nothing at the
// path is Missing.
FileContents ReadFileBounded(const QString& path);

// Replaces the file at `path` (the file its links finally lead to) with `data`. The contract:
// - Returns only when the new contents are durable: a temporary file beside the target was
//   written, synced and closed (each checked), renamed over the target, and the target's real
//   folder synced.
// - Throws WriteError(path, reason) when anything fails before the rename, the failing call's
//   system reason on its second line, and when the target is not a regular file or lies behind a
//   planted link (see PlantedLink). The target then holds its old bytes and no temporary file is
//   left.
// - Throws NotDurableError when a step after the rename fails: the new contents are in place
//   but may not survive a power loss. The error gives the identity of the file written.
// The temporary file's permissions are the old file's. Gives the identity of the file written.
// While it exists, the temporary file is locked (flock) by the saving process: that is how
// another copy of the program, on this machine or another, knows it is not a leftover.
FileIdentity WriteFileDurably(const QString& path, const QByteArray& data);

// A temporary file whose lock cannot be tried (a file system without locks) counts as a
// leftover only when it has not been written for this long.
constexpr qint64 kLeftoverAgeSeconds = 24 * 60 * 60;

// Removes temporary files that our own saves of `path` left when they were interrupted (a kill
// or a power loss between writing and renaming). Only files that can be nothing else go; see
// RemoveIfLeftover in the source for how they are known.
void RemoveSaveLeftovers(const QString& path);
// The same for every file in `folder` (the snapshots).
void RemoveSaveLeftoversIn(const QString& folder);

}  // namespace pelm

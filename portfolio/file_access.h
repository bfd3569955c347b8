#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace pelm {

// The largest file we read. A full portfolio with long notes is well under a megabyte; anything
// bigger is not a portfolio and must not be loaded into memory whole.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// What reading a file gave.
struct FileContents {
  enum Status { Read, Missing, Unreadable };
  Status status = Missing;
  QByteArray data;
  QString reason;  // why an existing file could not be read, for the user
};

// Reads a whole file without ever blocking on it: only a regular file of at most kMaxFileSize
// bytes that is not UTF-16 text counts as read. Nothing at the path is Missing.
FileContents ReadFileBounded(const QString& path);

// Replaces the file at `path` (the file its links finally lead to) with `data`. The contract:
// - Returns only when the new contents are durable: a temporary file beside the target was
//   written, synced and closed (each checked), renamed over the target, and the target's real
//   folder synced.
// - Throws WriteError(path) when anything fails before the rename. The target then holds its
//   old bytes and no temporary file is left.
// - Throws NotDurableError when a step after the rename fails: the new contents are in place
//   but may not survive a power loss.
// The temporary file's permissions are the old file's. (Without POSIX calls, elsewhere than on
// Unix, the folder sync is left to the system.)
void WriteFileDurably(const QString& path, const QByteArray& data);

// Removes temporary files that our own saves of `path` left when they were interrupted (a kill
// or a power loss between writing and renaming). Only files that can be nothing else go; see
// IsSaveLeftover in the source for how they are known.
void RemoveSaveLeftovers(const QString& path);

}  // namespace pelm

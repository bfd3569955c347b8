#pragma once

#include <QLockFile>
#include <QString>

namespace pelm {

// One portfolio file, one window: the copy of the program that has a file open holds a lock
// file beside it (hidden, ".<file name>.lock"), so a second start on the same file is refused
// instead of reverting the first one's saves at its end.
//
// The lock is the toolkit's lock file: created exclusively, naming the holder's process id and
// machine, and flock()ed while held. A lock of a process that no longer runs on this machine is
// taken over; one from another machine (a shared folder) is respected while its holder keeps
// its flock, which the file server carries, and for ever where the server has no locks: then
// the user removes the lock file the message names.
class InstanceLock {
 public:
  explicit InstanceLock(const QString& portfolioPath);

  // True when this run may open the file: the lock is now ours, or it cannot be made at all (a
  // folder that takes no files, where no save works either). False while another run holds it.
  bool TryLock();

  QString LockPath() const { return lockPath_; }
  // The machine of the holder when it is not this one; empty otherwise.
  QString HolderMachine() const;

 private:
  QString lockPath_;
  QLockFile lock_;
};

// The lock file of a portfolio file: beside the file its links lead to.
QString LockPathFor(const QString& portfolioPath);

// What the user is told, in the box and on the error stream, when the file is held.
QString HeldFileBoxText(const QString& portfolioPath, const InstanceLock& lock);
QString HeldFileStreamText(const QString& portfolioPath, const InstanceLock& lock);

}  // namespace pelm

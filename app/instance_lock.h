#pragma once

#include <QLockFile>
#include <QString>

namespace pelm {

// One portfolio file, one window: the copy of the program that has a file open holds a lock
// file beside it (hidden, ".<file name>.lock"), so a second start on the same file is refused
// instead of reverting the first one's saves at its end.
//
// The lock is the toolkit's lock file (QLockFile): created exclusively, naming the holder's
// process id and machine, and flock()ed while held. What is found in its place is taken over
// when nobody can be holding it:
// - a lock of a process of this machine that no longer runs (the toolkit's own rule);
// - anything in its place that no process holds an flock on, when the lock names this machine
//   or is no lock at all: a lock left by a crash whose process id a later process got, an empty
//   or damaged file;
// - an entry that is no lock and cannot be asked (another kind of file, a link, a folder, or a
//   file system without flocks), once it is a minute old.
// A lock naming another machine (a shared folder) is respected: a file server may not carry
// that machine's flock here. The user removes it, as the message says.
class InstanceLock {
 public:
  enum class Outcome {
    Taken,        // the lock is this run's
    Held,         // another run holds it, or something in its place may be held
    Unavailable,  // no lock file can be made there: the folder takes no new files
  };

  explicit InstanceLock(const QString& portfolioPath);

  Outcome TryLock();

  QString LockPath() const { return lockPath_; }
  // Why the lock is held or unavailable, naming the lock file and what to do about it.
  QString RefusalText(const QString& portfolioPath) const;
  // Why no save goes to the portfolio file while no lock could be made.
  QString ReadOnlyReason() const;

 private:
  // Removes what is in the lock's place when nobody can be holding it; true when it is gone.
  bool RemoveUnheld();

  QString lockPath_;
  QLockFile lock_;
  bool notALock_ = false;  // the last refusal was for something that is not a lock
};

// The lock file of a portfolio file: beside the file its links lead to.
QString LockPathFor(const QString& portfolioPath);

}  // namespace pelm

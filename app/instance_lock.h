#pragma once

#include <QLockFile>
#include <QString>

class QWidget;

namespace pelm {

// One portfolio file, one window: the copy of the program that has a file open holds a lock
// file beside it (hidden, ".<file name>.lock"), so a second start on the same file is refused
// instead of reverting the first one's saves at its end.
//
// The lock file is the toolkit's (QLockFile): created exclusively, naming the holder's process
// id and machine, and flock()ed while held. A lock of a process that no longer runs on this
// machine is taken over; one from another machine (a shared folder) is respected while its
// holder keeps its flock, which the file server carries, and for ever where the server has no
// locks: then the user removes the lock file the message names.
//
// Where no lock file is there (nearly every start), this run writes it itself, byte for byte as
// the toolkit does, so that each reads the other's; only its flush to the disk waits until the
// window is on the screen (see SyncAfterFirstFrame). A lock file that is there already, and
// every failure, is left to the toolkit, which tells a live holder from one left behind.
class InstanceLock {
 public:
  explicit InstanceLock(const QString& portfolioPath);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this run may open the file: the lock is now ours, or it cannot be made at all (a
  // folder that takes no files, where no save works either). False while another run holds it.
  bool TryLock();

  // Flushes a lock file this run wrote itself to the disk, once; until then a power cut could
  // leave it empty. Waiting on the disk is no part of showing the window: the window asks for
  // it after its first frame.
  void Sync();
  void SyncAfterFirstFrame(QWidget& window);
  // Whether a lock file this run wrote itself waits for Sync.
  bool SyncPending() const { return fd_ >= 0 && !synced_; }

  QString LockPath() const { return lockPath_; }
  // The machine of the holder when it is not this one; empty otherwise.
  QString HolderMachine() const;

 private:
  bool CreateLockFile();

  QString lockPath_;
  QLockFile lock_;
  int fd_ = -1;  // the lock file this run wrote itself, held open until the end
  bool synced_ = false;
};

// The lock file of a portfolio file: beside the file its links lead to.
QString LockPathFor(const QString& portfolioPath);

// What the toolkit's lock file holds for this process: its id, its program's file name, the
// machine's name, the machine's and the boot's unique ids, a line each.
QByteArray LockFileContents();

// What the user is told, in the box and on the error stream, when the file is held.
QString HeldFileBoxText(const QString& portfolioPath, const InstanceLock& lock);
QString HeldFileStreamText(const QString& portfolioPath, const InstanceLock& lock);

}  // namespace pelm

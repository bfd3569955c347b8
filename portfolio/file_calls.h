#pragma once

// The system calls the file code makes. Tests replace entries to make a chosen call fail; the
// program never changes them.

#include <sys/stat.h>
#include <sys/types.h>

namespace pelm {

struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, size_t size);
  ssize_t (*write)(int fd, const void* buffer, size_t size);
  int (*fstat)(int fd, struct stat* info);
  int (*stat)(const char* path, struct stat* info);
  int (*fchmod)(int fd, mode_t mode);
  int (*fdatasync)(int fd);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*flock)(int fd, int operation);
};

// The real calls.
FileCalls RealFileCalls();
// The calls in use.
extern FileCalls fileCalls;

}  // namespace pelm

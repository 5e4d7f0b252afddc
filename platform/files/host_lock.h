// An exclusive advisory lock (flock) on a lock file, for read-modify-write
// sequences and set-ups that several processes sharing a machine root run.
#pragma once

#include <string>

namespace files {

class HostLock {
 public:
  // Creates the lock file when it is missing and waits for the lock. When the
  // file cannot be opened, held() is false and nothing is locked.
  explicit HostLock(const std::string& hostPath);
  ~HostLock();
  HostLock(const HostLock&) = delete;
  HostLock& operator=(const HostLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace files

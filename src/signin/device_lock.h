#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "base/result.h"

namespace signin {

// Proof that this process holds the device lock: the lock file "device.lock"
// in the store directory, created exclusively. One owner, moved not copied;
// released once, explicitly or at the end of its scope.
class DeviceLock {
 public:
  DeviceLock(std::string path, int fd, dev_t device, ino_t inode);
  DeviceLock(DeviceLock&& other) noexcept;
  DeviceLock& operator=(DeviceLock&& other) noexcept;
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
  ~DeviceLock();

  const std::string& path() const { return m_path; }
  bool held() const { return m_held; }

  // Sets the lock file's modification time to now, so that peers, which
  // judge a lock file older than 20 s abandoned, never take the lock from a
  // holder that is still working. Call before each exchange and vault write.
  // Failures are ignored.
  void refresh();

  // Removes the lock file, but only when it is still the file this lock
  // created (same device and inode): after a takeover by a peer the file is
  // the peer's and must stay. Never fails; a second call does nothing.
  void release();

 private:
  std::string m_path;
  int m_fd = -1;
  dev_t m_device = 0;
  ino_t m_inode = 0;
  bool m_held = false;
};

// Takes the device lock of store directory `dir`, waiting up to `timeout`
// while a live peer holds it. Creates `dir` (and parents) and sets it to
// 0700; refuses a `dir` that is a symlink or not owned by this user. A lock
// file more than 20 s old, or more than 20 s in the future, is abandoned and
// taken over. Fails with "timed out" after the time-out, leaving the peer's
// file alone, or at once with the system's message for any other file-system
// error. Blocks the calling thread, polling every 40 ms.
base::Result<DeviceLock> acquire_device_lock(const std::string& dir,
                                             std::chrono::milliseconds timeout);

}  // namespace signin

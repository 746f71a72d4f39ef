#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

#include "base/result.h"

namespace signin {

class LockKeeper;

// Proof that this process holds the device lock: the lock file "device.lock"
// in the store directory, created exclusively. One owner, moved not copied;
// released once, explicitly or at the end of its scope. While held, a thread
// of its own keeps the file's time fresh, so peers never judge a live holder
// abandoned, however long it works.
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

  // Stops freshening the file and removes it, but only when it is still the
  // file this lock created (same device and inode): after a takeover by a
  // peer the file is the peer's and must stay. When the store directory's
  // guard is not granted within a short wait the file is left to go stale
  // rather than block. Never fails; a second call does nothing.
  void release();

 private:
  std::string m_path;
  int m_fd = -1;
  dev_t m_device = 0;
  ino_t m_inode = 0;
  bool m_held = false;
  std::unique_ptr<LockKeeper> m_keeper;
};

// Takes the device lock of store directory `dir`, waiting up to `timeout`
// while a live peer holds it. Creates `dir` (and parents) and sets it to
// 0700; refuses a `dir` that fails check_owned_dir, with its reason. A lock
// file more than 20 s old is abandoned and taken over; one dated in the
// future is live. Fails with "timed out" after the time-out, leaving the
// peer's file alone, or at once with the system's message for any other
// file-system error. Blocks the calling thread, polling every 40 ms.
base::Result<DeviceLock> acquire_device_lock(const std::string& dir,
                                             std::chrono::milliseconds timeout);

}  // namespace signin

#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace signin {

// Keeps a held lock file's modification time fresh from a thread of its own,
// however long one step of the holder blocks (a vault prompt, a stalled
// request), so that only a dead holder's file ages into the stale rule.
// The thread ends when the keeper is destroyed, or with the process.
class LockKeeper {
 public:
  // Touches the file open as `fd` every `period`; `fd` must stay open for
  // the keeper's lifetime.
  LockKeeper(int fd, std::chrono::milliseconds period);
  ~LockKeeper();
  LockKeeper(const LockKeeper&) = delete;
  LockKeeper& operator=(const LockKeeper&) = delete;

 private:
  void run();

  int m_fd;
  std::chrono::milliseconds m_period;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace signin

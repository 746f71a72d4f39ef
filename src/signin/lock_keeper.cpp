#include "signin/lock_keeper.h"

#include <sys/stat.h>

namespace signin {

LockKeeper::LockKeeper(int fd, std::chrono::milliseconds period)
    : m_fd(fd), m_period(period), m_thread([this] { run(); }) {}

LockKeeper::~LockKeeper() {
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_one();
  m_thread.join();
}

void LockKeeper::run() {
  std::unique_lock<std::mutex> hold(m_mutex);
  while (!m_wake.wait_for(hold, m_period, [this] { return m_stopping; })) {
    // The descriptor names our own file even after a peer replaced the path,
    // so a lost lock never freshens the peer's file. Failures are ignored.
    ::futimens(m_fd, nullptr);
  }
}

}  // namespace signin

/*
 * Runs tasks on detached threads that are reused while work keeps coming. spawn and the worker
 * loop meet in Shared, whose mutex guards the idle list, the waiting workers' task slots and the
 * stopping flag. Each worker holds a shared_ptr to it, so the state outlives the pool when tasks
 * are still running.
 */
#include "framework/runtime.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/fatal.h"

namespace framework {

namespace {
constexpr auto kIdleLifetime = std::chrono::seconds(10);
}

// Each idle worker waits on its own slot; spawn hands a task to exactly one
// of them, or starts a thread when none is idle.
struct WorkerPool::Shared {
  struct Worker {
    std::condition_variable wake;
    std::function<void()> task;
  };
  std::mutex mutex;
  std::vector<Worker*> idle;
  bool stopping = false;
};

WorkerPool::WorkerPool() : m_shared(std::make_shared<Shared>()) {}

WorkerPool::~WorkerPool() {
  std::lock_guard lock(m_shared->mutex);
  m_shared->stopping = true;
  // Notified under the lock, so a worker can't return and destroy its condition variable during
  // the call.
  for (auto* worker : m_shared->idle) worker->wake.notify_one();
}

void WorkerPool::spawn(std::function<void()> task) {
  std::unique_lock lock(m_shared->mutex);
  if (!m_shared->idle.empty()) {
    Shared::Worker* worker = m_shared->idle.back();
    m_shared->idle.pop_back();
    worker->task = std::move(task);
    worker->wake.notify_one();
    return;
  }
  lock.unlock();
  try {
    std::thread([shared = m_shared, first = std::move(task)]() mutable {
      Shared::Worker self;
      self.task = std::move(first);
      std::unique_lock lock(shared->mutex);
      while (self.task) {
        auto task = std::move(self.task);
        self.task = nullptr;
        lock.unlock();
        task();
        // Drops the task's captures before locking, since a destructor among them may call spawn,
        // which takes the same mutex.
        task = nullptr;
        lock.lock();
        if (shared->stopping) return;
        shared->idle.push_back(&self);
        bool assigned = self.wake.wait_for(lock, kIdleLifetime,
                                           [&] { return self.task || shared->stopping; });
        // Reached on a timeout or on stopping without a task; one assigned in time still runs.
        // `self` is on this thread's stack, so its pointer must leave the idle list before the
        // return.
        if (!assigned || !self.task) {
          auto& idle = shared->idle;
          idle.erase(std::remove(idle.begin(), idle.end(), &self), idle.end());
          return;
        }
      }
    }).detach();
  } catch (const std::system_error& error) {
    base::fatal(std::string("OS can't spawn worker thread: ") + error.what());
  }
}

}  // namespace framework

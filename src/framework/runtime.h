#pragma once

// Worker threads off the GUI thread: the async runtime that runs async
// command bodies, and the blocking pool for file locks, HTTP and vault work.
// Both are a WorkerPool: a task runs on an idle worker, or on a new thread
// when every worker is busy, so a task that waits for another never starves
// it. Idle workers end after ten seconds. When the operating system refuses a
// new thread, the process aborts with "OS can't spawn worker thread: {}".

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <type_traits>

namespace framework {

class WorkerPool {
 public:
  WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Workers finish their current task and then end on their own; the pool
  // does not wait for them.
  ~WorkerPool();

  // Runs `task` on a worker; returns at once.
  void spawn(std::function<void()> task);

  // Runs `fn` on a worker and waits for its result.
  template <class F>
  auto run(F fn) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    auto promise = std::make_shared<std::promise<R>>();
    auto future = promise->get_future();
    spawn([promise, fn = std::move(fn)]() mutable {
      if constexpr (std::is_void_v<R>) {
        fn();
        promise->set_value();
      } else {
        promise->set_value(fn());
      }
    });
    return future.get();
  }

 private:
  struct Shared;
  std::shared_ptr<Shared> m_shared;
};

}  // namespace framework

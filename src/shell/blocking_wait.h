#pragma once

// Waiting for one piece of blocking work that runs elsewhere, while telling
// apart the work that ended from the work that was dropped unrun.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace shell {

namespace detail {

template <class T>
struct Completion {
  std::mutex mutex;
  std::condition_variable ended_cv;
  bool ended = false;
  std::optional<T> value;

  // Only the first call counts: the work's own result, or the drop.
  void finish(std::optional<T> result) {
    {
      std::lock_guard<std::mutex> guard(mutex);
      if (ended) return;
      value = std::move(result);
      ended = true;
    }
    ended_cv.notify_all();
  }
};

// Lives inside the task; when the task is destroyed without having run to
// its end, the waiter learns so instead of waiting forever.
template <class T>
struct DropNotice {
  explicit DropNotice(std::shared_ptr<Completion<T>> c) : completion(std::move(c)) {}
  DropNotice(const DropNotice&) = delete;
  DropNotice& operator=(const DropNotice&) = delete;
  ~DropNotice() { completion->finish(std::nullopt); }

  std::shared_ptr<Completion<T>> completion;
};

}  // namespace detail

// Hands `work` to `spawn` (which takes a std::function<void()> and runs it
// on some thread, or drops it) and blocks until the work has ended. Returns
// the work's result, or nullopt when the task was destroyed before the work
// returned. A fault inside the work is not caught.
template <class Spawn, class Work>
auto wait_for_blocking(Spawn&& spawn, Work work) -> std::optional<std::invoke_result_t<Work&>> {
  using T = std::invoke_result_t<Work&>;
  auto completion = std::make_shared<detail::Completion<T>>();
  auto notice = std::make_shared<detail::DropNotice<T>>(completion);
  spawn(std::function<void()>([notice, work = std::move(work)]() mutable {
    notice->completion->finish(work());
  }));
  notice.reset();
  std::unique_lock<std::mutex> lock(completion->mutex);
  completion->ended_cv.wait(lock, [&] { return completion->ended; });
  return std::move(completion->value);
}

}  // namespace shell

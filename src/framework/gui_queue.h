#pragma once

// The one way work reaches the GUI thread from elsewhere. Tasks run on the
// GUI thread in the order they were posted. Once the event loop has ended,
// the queue is closed: every task still waiting, and every task posted later,
// runs at once on the posting thread with `Live::No`, so that a waiting
// caller gets an answer instead of blocking forever.

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "base/result.h"

namespace framework {

enum class Live { Yes, No };

class GuiQueue : public std::enable_shared_from_this<GuiQueue> {
 public:
  using Task = std::function<void(Live)>;

  // The calling thread becomes the GUI thread.
  static std::shared_ptr<GuiQueue> create();

  bool on_gui_thread() const { return std::this_thread::get_id() == m_gui_thread; }
  void adopt_current_thread() { m_gui_thread = std::this_thread::get_id(); }

  // Queues `task` for the GUI thread. Returns false when the queue is closed
  // (the task has then already run with Live::No).
  bool post(Task task);

  // Runs every waiting task with Live::No and refuses new ones. GUI thread.
  void close();

  // Runs `fn` on the GUI thread and returns its result: at once when called
  // there, otherwise after the GUI thread ran it (the caller waits). Fails
  // with "the event loop has ended" when the queue is closed.
  template <class R>
  base::Result<R> call(std::function<base::Result<R>()> fn) {
    if (on_gui_thread()) return fn();
    auto promise = std::make_shared<std::promise<base::Result<R>>>();
    auto future = promise->get_future();
    post([promise, fn = std::move(fn)](Live live) {
      if (live == Live::Yes)
        promise->set_value(fn());
      else
        promise->set_value(base::err("the event loop has ended"));
    });
    return future.get();
  }

 private:
  GuiQueue() = default;
  void drain();

  std::thread::id m_gui_thread;
  std::mutex m_mutex;
  std::deque<Task> m_tasks;
  bool m_scheduled = false;
  bool m_closed = false;
};

}  // namespace framework

#pragma once

// The context thread: the application context is built on a thread of its
// own with a fixed 8 MiB stack, so that building it does not depend on the
// stack size the platform gives a new thread by default.

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "framework/app_context.h"

namespace shell {

inline constexpr std::size_t kContextThreadStack = 8u * 1024u * 1024u;
inline constexpr char kContextThreadName[] = "app-context";

// Runs `body` on a new thread with an 8 MiB stack named kContextThreadName
// and waits for it. When the thread cannot be created, writes "unable to
// create thread with 8MiB stack: " and the system's description to standard
// error and aborts. A fault inside `body` aborts the process by itself.
void run_on_context_thread(const std::function<void()>& body);

// The application context being built on the context thread (started as
// run_on_context_thread starts it), so that the caller can do other work
// meanwhile. take() waits for the build and hands the context over; once.
// Dropped untaken, it still waits for the thread, which writes into it.
class PendingContext {
 public:
  static PendingContext start();
  framework::AppContext take();

  PendingContext(PendingContext&&) noexcept;
  ~PendingContext();

 private:
  struct Build;
  explicit PendingContext(std::unique_ptr<Build> build);
  std::unique_ptr<Build> m_build;
};

// Builds the application context on the context thread.
framework::AppContext build_context_on_context_thread();

}  // namespace shell

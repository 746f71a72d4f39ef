#pragma once

// The application: built once from the application context, it runs the
// GTK event loop on the thread that built it (the GUI thread) and owns the
// windows, the application state, the events and the worker pools.
// Application is a handle: copies share one application, and every method
// but run() may be called from any thread.
//
// The application registers no application id, so every start of the
// program is an independent process.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "framework/app_context.h"
#include "framework/events.h"
#include "framework/runtime.h"
#include "framework/state.h"
#include "framework/window.h"
#include "framework/window_options.h"

namespace framework {

class Invoke;
class Application;
struct AppCore;

// Receives every admitted command that is not a built-in one. Returns false
// when it does not know the name (it must then not have answered); the
// channel answers "Command NAME not found". When it returns true it has
// answered, or will answer from a task it handed the Invoke to.
using CommandHandler = std::function<bool(Invoke&)>;
// Runs once on the GUI thread after the event loop has started. An error
// aborts the process with "Failed to setup app: {}".
using SetupHook = std::function<base::Result<void>(Application&)>;

class Application {
 public:
  // Builds the application on the calling thread, which becomes the GUI
  // thread. Fails when GTK cannot start (no display).
  static base::Result<Application> build(AppContext context, CommandHandler handler,
                                         SetupHook setup);
  // The same, with the context handed over by `context` once GTK has been
  // started (whether or not it could be), so that the caller may still be
  // building it meanwhile.
  static base::Result<Application> build(const std::function<AppContext()>& context,
                                         CommandHandler handler, SetupHook setup);

  // Runs the event loop until the last window has closed (status 0) or an
  // exit was requested (that status). Every window still open is destroyed
  // before it returns. GUI thread, once.
  int run();

  const AppContext& context() const;

  // Creates a window with its web view. Fails when the label is taken by a
  // live window or is not made of ASCII letters, digits and "-/:_"; nothing
  // is then created. From another thread it waits for the GUI thread.
  base::Result<Window> create_window(WindowOptions options);
  std::optional<Window> window(std::string_view label) const;
  std::vector<Window> windows() const;

  template <class T>
  bool manage(T value) {
    return state_store().manage<T>(std::move(value));
  }
  template <class T>
  base::Result<T*> state() const {
    return state_store().state<T>();
  }

  // Sends an event with a JSON payload to every page handler listening for
  // it, in every web view (or only `target`'s), and calls the application's
  // own listeners on the calling thread. Pages get it through the GUI
  // thread. Fails when the event loop has ended.
  base::Result<void> emit(const std::string& event, const EventPayload& payload);
  base::Result<void> emit_to(const std::string& target, const std::string& event,
                             const EventPayload& payload);
  ListenerId listen(std::string event, EventListener listener);
  void unlisten(ListenerId id);

  // Asks the event loop to end with `status`. Fails when the loop does not
  // run (any more).
  base::Result<void> exit(int status);
  // What must happen before the process ends without returning from run():
  // pending GUI requests are answered as failed, so no thread waits forever.
  void cleanup_before_exit();

  // Async command bodies run on the runtime; blocking work on the pool.
  WorkerPool& runtime() const;
  WorkerPool& blocking_pool() const;

  EventHub& event_hub() const;
  std::shared_ptr<AppCore> core() const { return m_core; }
  explicit Application(std::shared_ptr<AppCore> core) : m_core(std::move(core)) {}

 private:
  StateStore& state_store() const;
  std::shared_ptr<AppCore> m_core;
};

}  // namespace framework

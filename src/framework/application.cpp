/*
 * Builds one GTK application around a shared AppCore, runs its event loop and carries calls from
 * other threads over to the GUI thread. build() fills the core, and run() then adopts the thread,
 * starts the setup hook from GTK's "activate" signal and tears the windows down once the loop
 * ends. Work on windows and pages goes through core.gui: create_window() waits for its answer
 * there, while emit() and exit() act directly on the GUI thread and otherwise post and return. The
 * flags loop_running and loop_ended decide whether an event or an exit request is still accepted.
 */
#include "framework/application.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "base/fatal.h"
#include "framework/app_core.h"
#include "framework/download_policy.h"
#include "framework/local_scheme.h"
#include "framework/page_api.h"
#include "framework/session_bus_warmup.h"
#include "framework/window_factory.h"

namespace framework {

base::Result<Application> Application::build(AppContext context, CommandHandler handler,
                                             SetupHook setup) {
  // The lambda moves the context out of this call's parameter. That is sound because the other
  // overload calls it exactly once and before it returns.
  return build([&context] { return std::move(context); }, std::move(handler), std::move(setup));
}

base::Result<Application> Application::build(const std::function<AppContext()>& context,
                                             CommandHandler handler, SetupHook setup) {
  // gtk_init_check returns false without a display, where gtk_init would end the process. The
  // result is kept so that context() still runs before the failure is reported.
  const bool opened = gtk_init_check(nullptr, nullptr);
  // After GTK's start, which edits the environment the connecting thread reads.
  if (opened) start_session_bus_connection();
  // Taken even without a display: a fault in building it comes first.
  AppContext built = context();
  if (!opened) return base::err("cannot open the display");
  auto core = std::make_shared<AppCore>();
  core->context = std::move(built);
  core->handler = std::move(handler);
  core->setup = std::move(setup);
  core->gui = GuiQueue::create();
  // Without an application id the desktop never hands a second start of the
  // program over to the first one.
  core->gtk_app = gtk_application_new(nullptr, G_APPLICATION_DEFAULT_FLAGS);
  if (!core->gtk_app) return base::err("cannot create the GTK application");
  install_download_policy(webkit_web_context_get_default());
  // The scheme gets its own shared copy of the assets, so serving them does not depend on the
  // context kept in the core.
  register_local_scheme(webkit_web_context_get_default(),
                        std::make_shared<const std::map<std::string, Asset>>(core->context.assets));
  return Application(std::move(core));
}

int Application::run() {
  AppCore& core = *m_core;
  // Comes before the loop because the setup hook may already call methods that ask
  // on_gui_thread().
  core.gui->adopt_current_thread();
  // A heap copy of the handle, owned by the signal connection: the destroy notifier below deletes
  // it when GTK drops the closure. Until then it also keeps the core alive.
  auto* self = new Application(*this);
  g_signal_connect_data(
      core.gtk_app, "activate",
      G_CALLBACK(+[](GtkApplication*, gpointer data) {
        auto& app = *static_cast<Application*>(data);
        if (!app.m_core->setup) return;
        // "activate" can be emitted more than once. Moving the hook out and leaving null behind
        // makes any later emission return at the test above.
        auto setup = std::exchange(app.m_core->setup, nullptr);
        auto done = setup(app);
        if (!done) base::fatal("Failed to setup app: " + done.error());
      }),
      self, [](gpointer data, GClosure*) { delete static_cast<Application*>(data); },
      G_CONNECT_DEFAULT);

  // Set before the loop is entered, since a setup hook that calls exit() would otherwise be told
  // that no loop is running.
  core.loop_running = true;
  int status = g_application_run(G_APPLICATION(core.gtk_app), 0, nullptr);
  core.loop_running = false;
  core.loop_ended = true;
  // g_application_quit carries no status, so exit() leaves it in the core: after exit(3) this
  // returns 3, whatever g_application_run gave.
  if (core.exit_requested) status = core.exit_status;

  // Closed before the windows go, so that a thread still waiting in create_window() is answered
  // instead of being left to wait.
  core.gui->close();
  // Destroying a widget runs its signal handlers at once, and these may need the mutex or change
  // the map. The loop therefore walks a copy with the lock released, and the shared pointers in it
  // keep each WindowCore valid meanwhile.
  std::map<std::string, std::shared_ptr<WindowCore>> left;
  {
    std::lock_guard lock(core.windows_mutex);
    left = core.windows;
  }
  for (auto& [label, window] : left)
    if (window->alive && window->gtk_window) gtk_widget_destroy(GTK_WIDGET(window->gtk_window));
  g_object_unref(core.gtk_app);
  // The quit step in exit() tests this pointer, so it must not keep pointing at the released
  // object.
  core.gtk_app = nullptr;
  return status;
}

const AppContext& Application::context() const { return m_core->context; }

base::Result<Window> Application::create_window(WindowOptions options) {
  auto core = m_core;
  // The request owns the options and a reference to the core. It is mutable so that the options
  // can be moved on into build_window.
  return core->gui->call<Window>(
      [core, options = std::move(options)]() mutable -> base::Result<Window> {
        auto built = build_window(*core, std::move(options));
        if (!built) return base::err(built.error());
        return Window(built.value());
      });
}

std::optional<Window> Application::window(std::string_view label) const {
  auto core = m_core->find_window(label);
  if (!core) return std::nullopt;
  return Window(core);
}

std::vector<Window> Application::windows() const {
  // The lock covers only the copying. The result is a snapshot, and a window in it may close
  // before the caller uses it.
  std::lock_guard lock(m_core->windows_mutex);
  std::vector<Window> all;
  for (const auto& [label, core] : m_core->windows) all.emplace_back(core);
  return all;
}

namespace {

// Must run on the GUI thread, as it touches web views. Each window gets one script that names all
// of its handlers for the event, not one script per handler.
void deliver_to_pages(AppCore& core, const std::string& event, const EventPayload& payload,
                      const std::optional<std::string>& target) {
  for (auto& [label, handlers] : core.events.page_handlers(event, target)) {
    auto window = core.find_window(label);
    // A handler entry may name a window that is gone or has no web view; it is skipped without an
    // error.
    if (!window || !window->alive || !window->webview) continue;
    EventPayload message{{"event", event}, {"payload", payload}, {"handlers", handlers}};
    // The replace handler turns invalid UTF-8 in the payload into U+FFFD, where the default one
    // would throw from dump().
    std::string script = channel::event_delivery_script(
        message.dump(-1, ' ', false, EventPayload::error_handler_t::replace));
    // No callback is passed, so a script that fails in the page is not reported to the sender.
    webkit_web_view_evaluate_javascript(window->webview, script.c_str(),
                                        static_cast<gssize>(script.size()), channel::kWorldName,
                                        nullptr, nullptr, nullptr, nullptr);
  }
}

base::Result<void> emit_event(const std::shared_ptr<AppCore>& core, const std::string& event,
                              const EventPayload& payload, std::optional<std::string> target) {
  // Tests loop_ended and not loop_running, so an event sent before run() is not refused here.
  if (core->loop_ended) return base::err("the event loop has ended");
  // These listeners run before the pages are reached. If the queue then refuses the post, the
  // caller gets an error although the listeners have been called.
  for (auto& listener : core->events.app_listeners(event)) listener(payload);
  if (core->gui->on_gui_thread()) {
    deliver_to_pages(*core, event, payload, target);
    return {};
  }
  // The arguments are references, so the lambda copies them to outlive this call. Success means
  // that the delivery was queued, not that a page has received it.
  bool accepted = core->gui->post([core, event, payload, target](Live live) {
    if (live == Live::Yes) deliver_to_pages(*core, event, payload, target);
  });
  if (!accepted) return base::err("the event loop has ended");
  return {};
}

}  // namespace

base::Result<void> Application::emit(const std::string& event, const EventPayload& payload) {
  return emit_event(m_core, event, payload, std::nullopt);
}

base::Result<void> Application::emit_to(const std::string& target, const std::string& event,
                                        const EventPayload& payload) {
  return emit_event(m_core, event, payload, target);
}

ListenerId Application::listen(std::string event, EventListener listener) {
  return m_core->events.listen(std::move(event), std::move(listener));
}

void Application::unlisten(ListenerId id) { m_core->events.unlisten(id); }

base::Result<void> Application::exit(int status) {
  auto core = m_core;
  if (!core->loop_running || core->loop_ended) return base::err("the event loop is not running");
  // Stored before the quit is issued, because run() reads both fields as soon as the loop returns.
  core->exit_status = status;
  core->exit_requested = true;
  auto quit = [core] {
    if (core->gtk_app) g_application_quit(G_APPLICATION(core->gtk_app));
  };
  if (core->gui->on_gui_thread()) {
    quit();
    return {};
  }
  bool accepted = core->gui->post([quit](Live live) {
    if (live == Live::Yes) quit();
  });
  if (!accepted) return base::err("the event loop is not running");
  return {};
}

void Application::cleanup_before_exit() {
  // From here on emit() and exit() report failure, even though run() has not returned.
  m_core->loop_ended = true;
  m_core->gui->close();
}

WorkerPool& Application::runtime() const { return m_core->runtime; }
WorkerPool& Application::blocking_pool() const { return m_core->blocking; }
EventHub& Application::event_hub() const { return m_core->events; }
StateStore& Application::state_store() const { return m_core->state; }

}  // namespace framework

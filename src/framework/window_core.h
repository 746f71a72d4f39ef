#pragma once

// The shared state behind Window and WebView handles. The GTK and WebKit
// pointers and the listener list belong to the GUI thread; `alive` may be
// read anywhere. The application's window registry holds one reference, the
// handles the rest.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "base/result.h"
#include "framework/gui_queue.h"
#include "framework/window_event.h"

typedef struct _GtkWindow GtkWindow;
typedef struct _GtkBox GtkBox;
typedef struct _WebKitWebView WebKitWebView;

namespace framework {

struct AppCore;
class MenuBar;

struct WindowCore : std::enable_shared_from_this<WindowCore> {
  WindowCore(std::string label_, std::shared_ptr<GuiQueue> gui_, std::weak_ptr<AppCore> app_)
      : label(std::move(label_)), gui(std::move(gui_)), app(std::move(app_)) {}

  const std::string label;
  const std::shared_ptr<GuiQueue> gui;
  const std::weak_ptr<AppCore> app;
  std::atomic<bool> alive{true};

  // GUI thread only.
  GtkWindow* gtk_window = nullptr;      // owned by GTK as a toplevel
  WebKitWebView* webview = nullptr;     // owned by the window
  GtkBox* layout = nullptr;             // the menu bar (if any) above the web view
  std::shared_ptr<MenuBar> menu_bar;    // see menu_bar.h
  bool own_menu = false;                // a window menu, not the application's
  std::vector<WindowEventListener> listeners;
  bool always_on_top = false;
  std::optional<std::pair<int, int>> min_size;  // logical pixels, when set
  unsigned window_state = 0;            // the last GdkWindowState flags

  std::string gone_text() const { return "window `" + label + "` is gone"; }

  // Runs `op` at once on the GUI thread, or posts it; the posted result is
  // dropped (the caller learns only that the request was accepted).
  base::Result<void> post(std::function<base::Result<void>(WindowCore&)> op) {
    if (!alive) return base::err(gone_text());
    if (gui->on_gui_thread()) return op(*this);
    bool accepted = gui->post([self = shared_from_this(), op = std::move(op)](Live live) {
      if (live == Live::Yes && self->alive) (void)op(*self);
    });
    if (!accepted) return base::err("the event loop has ended");
    return {};
  }

  // Runs `op` on the GUI thread and waits for its answer.
  template <class R>
  base::Result<R> query(std::function<base::Result<R>(WindowCore&)> op) {
    if (!alive) return base::err(gone_text());
    return gui->call<R>([self = shared_from_this(), op = std::move(op)]() -> base::Result<R> {
      if (!self->alive) return base::err(self->gone_text());
      return op(*self);
    });
  }

  // GUI thread: tells every listener.
  void notify(const WindowEvent& event) {
    auto listeners_now = listeners;  // a listener may add another
    for (auto& listener : listeners_now) listener(event);
  }
};

}  // namespace framework

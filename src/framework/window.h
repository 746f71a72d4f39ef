#pragma once

// A handle of one window with its web view, safe to copy and to use from any
// thread. On the GUI thread an operation runs at once; from another thread it
// is posted to the GUI thread and returns as soon as it was accepted, except
// the ones that return a value, which wait for the GUI thread's answer.
// Every operation fails with "window `LABEL` is gone" once the window has
// been destroyed; the label is then free for a new window.

#include <functional>
#include <memory>
#include <string>

#include "base/result.h"
#include "framework/window_event.h"
#include "framework/window_options.h"

typedef struct _GtkWindow GtkWindow;

namespace framework {

struct WindowCore;
class WebView;

enum class Toggle { Off, On };

class Window {
 public:
  explicit Window(std::shared_ptr<WindowCore> core);

  const std::string& label() const;
  bool is_alive() const;
  WebView webview() const;

  base::Result<void> show();
  base::Result<void> hide();
  base::Result<void> set_focus();
  base::Result<void> set_inner_size(LogicalSize size);
  base::Result<void> center();
  base::Result<void> close();
  base::Result<void> set_decorations(Toggle decorations);
  base::Result<void> maximize();
  base::Result<void> unmaximize();
  base::Result<void> toggle_maximize();
  base::Result<void> set_fullscreen(Toggle fullscreen);

  // Adds a listener for this window's events, called on the GUI thread. The
  // request is always queued, also on the GUI thread: the listener hears
  // events from the time the event loop handled the request.
  base::Result<void> on_event(WindowEventListener listener);

  // Runs `fn` with the GTK window on the GUI thread and waits for its
  // result. For reading what the operations above do not cover.
  template <class R>
  base::Result<R> query(std::function<base::Result<R>(GtkWindow*)> fn) const;

  std::shared_ptr<WindowCore> core() const { return m_core; }

 private:
  std::shared_ptr<WindowCore> m_core;
};

}  // namespace framework

#include "framework/window_core.h"

namespace framework {

template <class R>
base::Result<R> Window::query(std::function<base::Result<R>(GtkWindow*)> fn) const {
  return m_core->query<R>([fn = std::move(fn)](WindowCore& core) { return fn(core.gtk_window); });
}

}  // namespace framework

#include "framework/window.h"

#include <gtk/gtk.h>

#include <cmath>

#include "framework/webview.h"

namespace framework {

namespace {

int logical(double value) { return static_cast<int>(std::lround(value)); }

// Moves the window to the middle of the work area of its monitor.
void center_on_monitor(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  GdkMonitor* monitor = surface ? gdk_display_get_monitor_at_window(display, surface)
                                : gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  gtk_window_move(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
}

}  // namespace

Window::Window(std::shared_ptr<WindowCore> core) : m_core(std::move(core)) {}

const std::string& Window::label() const { return m_core->label; }
bool Window::is_alive() const { return m_core->alive; }
WebView Window::webview() const { return WebView(m_core); }

base::Result<void> Window::show() {
  return m_core->post([](WindowCore& core) -> base::Result<void> {
    gtk_widget_show(GTK_WIDGET(core.gtk_window));
    return {};
  });
}

base::Result<void> Window::hide() {
  return m_core->post([](WindowCore& core) -> base::Result<void> {
    gtk_widget_hide(GTK_WIDGET(core.gtk_window));
    return {};
  });
}

base::Result<void> Window::set_focus() {
  return m_core->post([](WindowCore& core) -> base::Result<void> {
    gtk_window_present(core.gtk_window);
    return {};
  });
}

base::Result<void> Window::set_inner_size(LogicalSize size) {
  if (!(size.width > 0) || !(size.height > 0) || !std::isfinite(size.width) ||
      !std::isfinite(size.height))
    return base::err("window size must be positive");
  return m_core->post([size](WindowCore& core) -> base::Result<void> {
    gtk_window_resize(core.gtk_window, logical(size.width), logical(size.height));
    return {};
  });
}

base::Result<void> Window::center() {
  return m_core->post([](WindowCore& core) -> base::Result<void> {
    center_on_monitor(core.gtk_window);
    return {};
  });
}

base::Result<void> Window::close() {
  return m_core->post([](WindowCore& core) -> base::Result<void> {
    gtk_window_close(core.gtk_window);
    return {};
  });
}

base::Result<void> Window::set_decorations(Toggle decorations) {
  return m_core->post([decorations](WindowCore& core) -> base::Result<void> {
    gtk_window_set_decorated(core.gtk_window, decorations == Toggle::On);
    return {};
  });
}

base::Result<void> Window::maximize() {
  return m_core->post([](WindowCore& core) -> base::Result<void> {
    gtk_window_maximize(core.gtk_window);
    return {};
  });
}

base::Result<void> Window::unmaximize() {
  return m_core->post([](WindowCore& core) -> base::Result<void> {
    gtk_window_unmaximize(core.gtk_window);
    return {};
  });
}

base::Result<void> Window::toggle_maximize() {
  return m_core->post([](WindowCore& core) -> base::Result<void> {
    if (gtk_window_is_maximized(core.gtk_window))
      gtk_window_unmaximize(core.gtk_window);
    else
      gtk_window_maximize(core.gtk_window);
    return {};
  });
}

base::Result<void> Window::set_fullscreen(Toggle fullscreen) {
  return m_core->post([fullscreen](WindowCore& core) -> base::Result<void> {
    if (fullscreen == Toggle::On)
      gtk_window_fullscreen(core.gtk_window);
    else
      gtk_window_unfullscreen(core.gtk_window);
    return {};
  });
}

base::Result<void> Window::on_event(WindowEventListener listener) {
  if (!m_core->alive) return base::err(m_core->gone_text());
  bool accepted = m_core->gui->post(
      [core = m_core, listener = std::move(listener)](Live live) mutable {
        if (live == Live::Yes && core->alive) core->listeners.push_back(std::move(listener));
      });
  if (!accepted) return base::err("the event loop has ended");
  return {};
}

}  // namespace framework

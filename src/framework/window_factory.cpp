#include "framework/window_factory.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>

#include "framework/app_core.h"
#include "framework/command_channel.h"
#include "framework/gobject_ptr.h"
#include "framework/local_scheme.h"
#include "framework/menu_bar.h"
#include "framework/page_api.h"
#include "framework/window_core.h"

namespace framework {

namespace {

using WeakWindow = std::weak_ptr<WindowCore>;

WeakWindow* weak_of(const std::shared_ptr<WindowCore>& core) { return new WeakWindow(core); }
void free_weak(gpointer data, GClosure*) { delete static_cast<WeakWindow*>(data); }
std::shared_ptr<WindowCore> lock(gpointer data) { return static_cast<WeakWindow*>(data)->lock(); }

// Connects `handler` to `signal` of `instance` with a weak reference of the
// window as data, released with the connection.
void connect(gpointer instance, const char* signal, GCallback handler,
             const std::shared_ptr<WindowCore>& core) {
  g_signal_connect_data(instance, signal, handler, weak_of(core), free_weak, G_CONNECT_DEFAULT);
}

void add_script(WebKitUserContentManager* manager, std::string_view source, const char* world) {
  std::string text(source);
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                               nullptr, nullptr)
            : webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

void on_destroy(GtkWidget*, gpointer data) {
  auto core = lock(data);
  if (!core || !core->alive) return;
  core->alive = false;
  if (auto app = core->app.lock()) {
    {
      std::lock_guard guard(app->windows_mutex);
      auto it = app->windows.find(core->label);
      if (it != app->windows.end() && it->second == core) app->windows.erase(it);
    }
    app->events.forget_webview(core->label);
  }
  drop_menu_bar(*core);
  core->notify({WindowEventKind::Destroyed});
  core->listeners.clear();
  core->gtk_window = nullptr;
  core->webview = nullptr;
  core->layout = nullptr;
}

gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer data) {
  if (auto core = lock(data)) core->notify({WindowEventKind::Focused, event->in != 0});
  return FALSE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  if (auto core = lock(data)) core->notify({WindowEventKind::CloseRequested});
  return FALSE;
}

gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  if (auto core = lock(data)) {
    WindowEvent moved{WindowEventKind::Moved};
    moved.x = event->x;
    moved.y = event->y;
    core->notify(moved);
    WindowEvent resized{WindowEventKind::Resized};
    resized.width = event->width;
    resized.height = event->height;
    core->notify(resized);
  }
  return FALSE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  if (auto core = lock(data)) core->window_state = event->new_window_state;
  return FALSE;
}

void on_scale(GObject*, GParamSpec*, gpointer data) {
  if (auto core = lock(data)) core->notify({WindowEventKind::ScaleFactorChanged});
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent load_event, gpointer data) {
  if (load_event != WEBKIT_LOAD_COMMITTED) return;
  // A new document has none of the old one's event handlers.
  if (auto core = lock(data))
    if (auto app = core->app.lock()) app->events.forget_webview(core->label);
}

void set_icon(GtkWindow* window, const Icon& icon) {
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() < size_t{icon.width} * icon.height * 4)
    return;
  GBytes* bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8,
                                                static_cast<int>(icon.width),
                                                static_cast<int>(icon.height),
                                                static_cast<int>(icon.width * 4));
  g_bytes_unref(bytes);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
}

int logical(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

bool is_valid_label(std::string_view label) {
  if (label.empty()) return false;
  for (char c : label) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

base::Result<std::shared_ptr<WindowCore>> build_window(AppCore& app, WindowOptions options) {
  if (!is_valid_label(options.label))
    return base::err("window label `" + options.label +
                     "` must be ASCII letters, digits, `-`, `/`, `:` or `_`");
  auto core = std::make_shared<WindowCore>(options.label, app.gui, app.weak_from_this());
  {
    std::lock_guard guard(app.windows_mutex);
    if (app.windows.count(options.label))
      return base::err("a window with the label `" + options.label + "` already exists");
    app.windows.emplace(options.label, core);
  }

  GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new(), Adopt::Take);
  install_command_channel(manager.get(), core);
  if (app.context.config.global_page_api)
    for (std::string_view script : app.context.global_scripts)
      add_script(manager.get(), script, nullptr);
  for (const std::string& script : options.initialization_scripts)
    add_script(manager.get(), script, nullptr);

  auto* webview = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                               webkit_web_context_get_default(),
                                               "user-content-manager", manager.get(), nullptr));
  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_application(window, app.gtk_app);
  gtk_window_set_title(window, options.title.c_str());
  if (options.inner_size)
    gtk_window_set_default_size(window, logical(options.inner_size->width),
                                logical(options.inner_size->height));
  if (options.min_inner_size) {
    GdkGeometry geometry{};
    geometry.min_width = logical(options.min_inner_size->width);
    geometry.min_height = logical(options.min_inner_size->height);
    gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
    core->min_size = std::pair{geometry.min_width, geometry.min_height};
  }
  gtk_window_set_resizable(window, options.resizable);
  gtk_window_set_decorated(window, options.decorations);
  set_icon(window, app.context.default_window_icon);
  // A box, so that a menu bar can sit above the web view.
  GtkWidget* layout = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_end(GTK_BOX(layout), GTK_WIDGET(webview), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), layout);
  gtk_widget_show(layout);
  if (options.maximized) gtk_window_maximize(window);

  core->gtk_window = window;
  core->webview = webview;
  core->layout = GTK_BOX(layout);
  show_app_menu(app, *core);
  connect(window, "destroy", G_CALLBACK(on_destroy), core);
  connect(window, "focus-in-event", G_CALLBACK(on_focus), core);
  connect(window, "focus-out-event", G_CALLBACK(on_focus), core);
  connect(window, "delete-event", G_CALLBACK(on_delete), core);
  connect(window, "configure-event", G_CALLBACK(on_configure), core);
  connect(window, "window-state-event", G_CALLBACK(on_window_state), core);
  connect(window, "notify::scale-factor", G_CALLBACK(on_scale), core);
  connect(webview, "load-changed", G_CALLBACK(on_load_changed), core);

  std::string url = std::holds_alternative<LocalPage>(options.address)
                        ? local_page_url(std::get<LocalPage>(options.address).path)
                        : std::get<ExternalUrl>(options.address).url;
  webkit_web_view_load_uri(webview, url.c_str());

  gtk_widget_show(GTK_WIDGET(webview));
  if (options.visible) gtk_widget_show(GTK_WIDGET(window));
  if (options.focus) {
    gtk_widget_grab_focus(GTK_WIDGET(webview));
    if (options.visible) gtk_window_present(window);
  }
  return core;
}

}  // namespace framework

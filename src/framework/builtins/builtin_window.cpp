/*
 * Answers the commands of the window group, nearly all of them through a table that maps a command
 * name to a function reading one fact from a WindowCore. The command function first settles
 * whether it knows the name, then finds the window and checks that it is alive, and only then
 * touches GTK. Positions and sizes taken from GTK or GDK are in logical pixels and are multiplied
 * by the integer scale factor before they go out; a point coming in is divided by it.
 */
#include <gtk/gtk.h>

#include <functional>
#include <map>

#include "framework/builtins/builtin_geometry.h"
#include "framework/builtins/builtins.h"
#include "framework/invoke.h"

namespace framework {

// Describes a monitor in physical pixels, scaled by the monitor's own factor rather than a
// window's: a geometry of 1920 by 1080 at factor 2 becomes 3840 by 2160. A null monitor gives JSON
// null, so callers can pass on whatever GDK returned without checking it.
nlohmann::json monitor_json(GdkMonitor* monitor) {
  if (!monitor) return nullptr;
  int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geometry, work;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  // GDK may know no model name, and a JSON string cannot be built from a null pointer, so that
  // case becomes JSON null.
  return {{"name", model ? nlohmann::json(model) : nlohmann::json(nullptr)},
          {"size", size_json(geometry.width * scale, geometry.height * scale)},
          {"position", position_json(geometry.x * scale, geometry.y * scale)},
          {"workArea",
           {{"position", position_json(work.x * scale, work.y * scale)},
            {"size", size_json(work.width * scale, work.height * scale)}}},
          {"scaleFactor", scale}};
}

namespace {

using Getter = std::function<nlohmann::json(WindowCore&)>;

GtkWindow* gtk(WindowCore& core) { return core.gtk_window; }
GtkWidget* widget(WindowCore& core) { return GTK_WIDGET(core.gtk_window); }
int scale(WindowCore& core) { return gtk_widget_get_scale_factor(widget(core)); }
GdkDisplay* display(WindowCore& core) { return gtk_widget_get_display(widget(core)); }

// A widget has no GdkWindow until it is realized; the null returned then reaches the page as JSON
// null through monitor_json.
GdkMonitor* current_monitor(WindowCore& core) {
  GdkWindow* surface = gtk_widget_get_window(widget(core));
  return surface ? gdk_display_get_monitor_at_window(display(core), surface) : nullptr;
}

// The window's rectangle in logical pixels including the window manager's frame, which the outer
// position and size are built on. It stays all zero while the window is not realized.
GdkRectangle frame(WindowCore& core) {
  GdkRectangle rect{0, 0, 0, 0};
  if (GdkWindow* surface = gtk_widget_get_window(widget(core)))
    gdk_window_get_frame_extents(surface, &rect);
  return rect;
}

// The state is a set of bits, so a window that is both fullscreen and maximized still matches
// either flag alone.
bool has_state(WindowCore& core, GdkWindowState flag) { return (core.window_state & flag) != 0; }

// The getters of the window group, each on the GUI thread with a live window.
const std::map<std::string_view, Getter>& getters() {
  // Built on the first call and kept for the life of the process. The keys are views of string
  // literals, which live as long, so a lookup by string_view needs no string of its own.
  static const std::map<std::string_view, Getter> table = {
      {"label", [](WindowCore& c) -> nlohmann::json { return c.label; }},
      {"title", [](WindowCore& c) -> nlohmann::json {
         const char* title = gtk_window_get_title(gtk(c));
         // GTK returns null for a title that was never set; the reply is then an empty string.
         return title ? title : "";
       }},
      {"scale_factor", [](WindowCore& c) -> nlohmann::json { return scale(c); }},
      {"inner_position", [](WindowCore& c) -> nlohmann::json {
         int x = 0, y = 0;
         // This is the origin of the window's own surface, where outer_position starts from the
         // frame around it. A window that is not realized answers 0, 0.
         if (GdkWindow* surface = gtk_widget_get_window(widget(c))) gdk_window_get_origin(surface, &x, &y);
         return position_json(x * scale(c), y * scale(c));
       }},
      {"outer_position", [](WindowCore& c) -> nlohmann::json {
         GdkRectangle rect = frame(c);
         return position_json(rect.x * scale(c), rect.y * scale(c));
       }},
      {"inner_size", [](WindowCore& c) -> nlohmann::json {
         int width = 0, height = 0;
         // GTK's size leaves out the decorations that the window manager adds, which outer_size
         // counts.
         gtk_window_get_size(gtk(c), &width, &height);
         return size_json(width * scale(c), height * scale(c));
       }},
      {"outer_size", [](WindowCore& c) -> nlohmann::json {
         GdkRectangle rect = frame(c);
         return size_json(rect.width * scale(c), rect.height * scale(c));
       }},
      {"size_constraints", [](WindowCore& c) -> nlohmann::json {
         nlohmann::json none = nullptr;
         // The minimum is returned as it is stored, with no scale factor applied, and the maximum
         // fields are null in both cases.
         if (!c.min_size) return {{"minWidth", none}, {"minHeight", none}, {"maxWidth", none}, {"maxHeight", none}};
         return {{"minWidth", c.min_size->first}, {"minHeight", c.min_size->second},
                 {"maxWidth", none}, {"maxHeight", none}};
       }},
      {"theme", [](WindowCore&) -> nlohmann::json {
         gboolean dark = FALSE;
         // The setting belongs to the whole application, so the window passed in does not matter.
         // Without a default settings object the flag keeps its initial FALSE and the answer is
         // "light".
         if (GtkSettings* settings = gtk_settings_get_default())
           g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
         return dark ? "dark" : "light";
       }},
      {"is_always_on_top", [](WindowCore& c) -> nlohmann::json { return c.always_on_top; }},
      {"is_closable", [](WindowCore& c) -> nlohmann::json { return gtk_window_get_deletable(gtk(c)) != 0; }},
      {"is_decorated", [](WindowCore& c) -> nlohmann::json { return gtk_window_get_decorated(gtk(c)) != 0; }},
      {"is_enabled", [](WindowCore& c) -> nlohmann::json { return gtk_widget_get_sensitive(widget(c)) != 0; }},
      {"is_focused", [](WindowCore& c) -> nlohmann::json { return gtk_window_is_active(gtk(c)) != 0; }},
      {"is_fullscreen", [](WindowCore& c) -> nlohmann::json { return has_state(c, GDK_WINDOW_STATE_FULLSCREEN); }},
      {"is_maximizable", [](WindowCore& c) -> nlohmann::json { return gtk_window_get_resizable(gtk(c)) != 0; }},
      {"is_maximized", [](WindowCore& c) -> nlohmann::json { return gtk_window_is_maximized(gtk(c)) != 0; }},
      {"is_minimizable", [](WindowCore&) -> nlohmann::json { return true; }},
      {"is_minimized", [](WindowCore& c) -> nlohmann::json { return has_state(c, GDK_WINDOW_STATE_ICONIFIED); }},
      {"is_resizable", [](WindowCore& c) -> nlohmann::json { return gtk_window_get_resizable(gtk(c)) != 0; }},
      {"is_visible", [](WindowCore& c) -> nlohmann::json { return gtk_widget_get_visible(widget(c)) != 0; }},
      {"current_monitor", [](WindowCore& c) -> nlohmann::json { return monitor_json(current_monitor(c)); }},
      {"primary_monitor", [](WindowCore& c) -> nlohmann::json {
         return monitor_json(gdk_display_get_primary_monitor(display(c)));
       }},
      {"monitors", [](WindowCore& c) -> nlohmann::json {
         nlohmann::json list = nlohmann::json::array();
         GdkDisplay* d = display(c);
         for (int i = 0; i < gdk_display_get_n_monitors(d); ++i)
           list.push_back(monitor_json(gdk_display_get_monitor(d, i)));
         return list;
       }},
      {"cursor_position", [](WindowCore& c) -> nlohmann::json {
         int x = 0, y = 0;
         GdkSeat* seat = gdk_display_get_default_seat(display(c));
         // A display may have no seat and a seat no pointer; the answer is then 0, 0 rather than
         // an error.
         if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr)
           gdk_device_get_position(pointer, nullptr, &x, &y);
         return position_json(x * scale(c), y * scale(c));
       }},
  };
  return table;
}

}  // namespace

bool window_command(Invoke& invoke, std::string_view name) {
  if (name == "list") {
    nlohmann::json labels = nlohmann::json::array();
    for (const Window& window : invoke.app().windows()) labels.push_back(window.label());
    return invoke.resolve(labels), true;
  }

  auto getter = getters().find(name);
  // Two commands stand outside the table because a getter receives only the WindowCore: one needs
  // arguments, the other changes the window and can fail. Unknown names leave here, before any
  // argument is read, so that the invoke is still unanswered when false is returned.
  bool known = getter != getters().end() || name == "monitor_from_point" || name == "toggle_maximize";
  if (!known) return false;

  auto label = invoke.arg<std::optional<std::string>>("label");
  if (!label) return invoke.reject(label.error()), true;
  std::optional<Window> window = *label ? invoke.app().window(**label) : invoke.window();
  if (!window) return invoke.reject("window not found"), true;
  auto core = window->core();
  // A WindowCore can still be held after its window has gone. Everything below uses its GTK
  // window, so this check has to come first.
  if (!core->alive) return invoke.reject(core->gone_text()), true;

  if (name == "toggle_maximize") {
    auto done = window->toggle_maximize();
    if (!done) return invoke.reject(done.error()), true;
    return invoke.resolve(nullptr), true;
  }
  if (name == "monitor_from_point") {
    auto x = invoke.arg<double>("x");
    if (!x) return invoke.reject(x.error()), true;
    auto y = invoke.arg<double>("y");
    if (!y) return invoke.reject(y.error()), true;
    int factor = scale(*core);
    // The page sends physical pixels and GDK expects logical ones: x = 3001 at factor 2 is 1500.5,
    // and the cast drops the fraction to give 1500.
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(
        display(*core), static_cast<int>(*x / factor), static_cast<int>(*y / factor));
    return invoke.resolve(monitor_json(monitor)), true;
  }
  // The iterator is valid here, since the two names that are not in the table have returned above.
  return invoke.resolve(getter->second(*core)), true;
}

}  // namespace framework

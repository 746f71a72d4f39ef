#pragma once

// One tray icon on the session bus: an object with the interface tray hosts
// show icons from (org.kde.StatusNotifierItem) and, beside it, its menu
// (see dbus_menu_exporter.h). GDBus speaks both interfaces directly: the
// usual helper library of the field has no tooltip, does not report a left
// click on the icon and needs an icon file for every picture, so it would
// serve less of what pages ask for.
//
// Each item has a connection of its own: hosts look for an item at the
// fixed path "/StatusNotifierItem" of the bus name it registered, so two
// items of one process cannot share a connection. The connection is made
// without blocking; until it is up, changes are only kept. While visible,
// the item owns "org.kde.StatusNotifierItem-PID-N" and registers that name
// with the watcher (org.kde.StatusNotifierWatcher) whenever a watcher
// appears, so an item made before the tray host started shows up once the
// host comes. A hidden item gives its name up, and hosts drop it.
//
// GUI thread only; the handlers are called there.

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/gobject_ptr.h"
#include "framework/tray/exported_menu.h"

namespace framework {

class DbusMenuExporter;

inline constexpr char kStatusNotifierItemPath[] = "/StatusNotifierItem";
inline constexpr char kTrayMenuPath[] = "/MenuBar";

// ARGB32 pixels in network byte order (A, R, G, B per pixel), as the
// interface's IconPixmap carries them.
struct TrayPixmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> argb;
};

struct TrayIconPicture {
  TrayPixmap pixmap;
  // For hosts that read only names: an icon file NAME.png in THEME_PATH.
  std::string name;
  std::string theme_path;
};

enum class Visibility { Shown, Hidden };

class StatusNotifierItem {
 public:
  struct Handlers {
    std::function<void(int32_t x, int32_t y)> activate;            // left click
    std::function<void(int32_t x, int32_t y)> secondary_activate;  // middle click
    std::function<void(int32_t x, int32_t y)> context_menu;        // right click, no menu
    std::function<void(int32_t delta, const std::string& orientation)> scroll;
  };

  // `id` is the item's Id property. Starts connecting to the session bus;
  // a bus that cannot be reached is reported on standard error and leaves
  // an item that shows nowhere.
  StatusNotifierItem(std::string id, std::string title, Handlers handlers);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  void set_title(std::string title);
  void set_tooltip(std::string tooltip);
  void set_icon(TrayIconPicture picture);
  // A null view removes the menu; hosts then ask for a context menu click.
  void set_menu(std::shared_ptr<ExportedMenu> view);
  // Whether a host shows the menu on a left click instead of reporting it.
  void set_menu_on_left_click(bool on_left_click);
  void set_visibility(Visibility visibility);

  // The bus name while the item is published, else empty.
  const std::string& bus_name() const { return m_bus_name; }

 private:
  static void on_connected(GObject*, GAsyncResult* result, gpointer data);
  static void on_method_call(GDBusConnection*, const char*, const char*, const char*,
                             const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_get_property(GDBusConnection*, const char*, const char*, const char*,
                                   const char* property, GError** error, gpointer self);
  void connected(GDBusConnection* connection);
  void publish();
  void unpublish();
  void register_with_watcher();
  void emit(const char* signal, GVariant* parameters = nullptr);
  bool item_is_menu() const { return m_menu_on_left_click && m_menu; }
  // Hosts read the menu path and ItemIsMenu only when an item registers.
  void republish_if_shown();
  GVariant* property(std::string_view name) const;

  std::string m_id;
  std::string m_title;
  std::string m_tooltip;
  TrayIconPicture m_picture;
  std::shared_ptr<ExportedMenu> m_menu;
  bool m_menu_on_left_click = false;
  Visibility m_visibility = Visibility::Shown;
  Handlers m_handlers;

  GObjectPtr<GCancellable> m_connecting;
  GObjectPtr<GDBusConnection> m_connection;
  std::unique_ptr<DbusMenuExporter> m_exporter;
  unsigned m_registration = 0;
  unsigned m_name_owner = 0;
  unsigned m_watcher_watch = 0;
  bool m_name_acquired = false;
  bool m_watcher_present = false;
  std::string m_bus_name;
  std::shared_ptr<StatusNotifierItem*> m_alive;
};

}  // namespace framework

#pragma once

// Exports a menu over D-Bus with the interface tray hosts read menus with
// (com.canonical.dbusmenu, version 3), at one object path of one
// connection. The layout is read from the ExportedMenu on every request, so a
// host always sees the menu as it is; changes of the menu emit one
// LayoutUpdated with a new revision (from an idle source, however many came
// at once) and hosts read it again. A "clicked"
// event activates the item through the view.
//
// The walk of a menu is bounded: at most kMaxExportedDepth levels below the
// root are exported, and deeper submenus (which no menu model holds) are
// cut off, exported without their children.
// A host's event group is taken up to kMaxEventGroup events; a larger one
// is refused whole.
//
// GUI thread only; the connection's methods are dispatched on the thread
// whose main context was the default one at construction.

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/result.h"
#include "framework/gobject_ptr.h"
#include "framework/menu.h"
#include "framework/tray/exported_menu.h"

namespace framework {

inline constexpr int kMaxExportedDepth = static_cast<int>(kMaxMenuDepth);
inline constexpr size_t kMaxEventGroup = 256;

class DbusMenuExporter {
 public:
  // Registers the menu object; fails with GDBus's text when the path is
  // taken on this connection. `view` may be null: an empty menu.
  static base::Result<std::unique_ptr<DbusMenuExporter>> create(
      GDBusConnection* connection, std::string object_path, std::shared_ptr<ExportedMenu> view);
  ~DbusMenuExporter();
  DbusMenuExporter(const DbusMenuExporter&) = delete;
  DbusMenuExporter& operator=(const DbusMenuExporter&) = delete;

  // Shows another menu from now on.
  void set_view(std::shared_ptr<ExportedMenu> view);
  uint32_t revision() const { return m_revision; }

 private:
  DbusMenuExporter(GDBusConnection* connection, std::string object_path);
  void layout_changed();
  void schedule_layout_changed();
  static void on_method_call(GDBusConnection*, const char* sender, const char* path,
                             const char* interface, const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_get_property(GDBusConnection*, const char* sender, const char* path,
                                   const char* interface, const char* property, GError** error,
                                   gpointer self);
  void answer(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation);

  GObjectPtr<GDBusConnection> m_connection;
  std::string m_path;
  unsigned m_registration = 0;
  std::shared_ptr<ExportedMenu> m_view;
  uint32_t m_revision = 1;
  bool m_update_pending = false;
  // Observers of a view outlive neither the view nor this exporter.
  std::shared_ptr<DbusMenuExporter*> m_alive;
};

}  // namespace framework

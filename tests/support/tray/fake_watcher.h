#pragma once

// The watcher side of a tray host for tests: owns the watcher's name on a
// connection and remembers each item that registers. Registrations are
// served in the main context that is the thread default when it is made;
// registered() may be read from any thread.

#include <gio/gio.h>

#include <mutex>
#include <string>
#include <vector>

namespace tray_test {

class FakeWatcher {
 public:
  explicit FakeWatcher(GDBusConnection* connection) : m_connection(connection) {
    static const char xml[] =
        "<node><interface name='org.kde.StatusNotifierWatcher'>"
        "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
        "</interface></node>";
    m_info = g_dbus_node_info_new_for_xml(xml, nullptr);
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const char*, const char*, const char*, const char*,
           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
          auto* self = static_cast<FakeWatcher*>(data);
          const char* service = nullptr;
          g_variant_get(parameters, "(&s)", &service);
          {
            std::lock_guard lock(self->m_mutex);
            self->m_registered.emplace_back(service);
          }
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        nullptr, nullptr, {}};
    m_object = g_dbus_connection_register_object(connection, "/StatusNotifierWatcher",
                                                 m_info->interfaces[0], &vtable, this, nullptr, nullptr);
    m_name = g_bus_own_name_on_connection(connection, "org.kde.StatusNotifierWatcher",
                                          G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr, nullptr, nullptr);
  }
  ~FakeWatcher() {
    g_bus_unown_name(m_name);
    g_dbus_connection_unregister_object(m_connection, m_object);
    g_dbus_node_info_unref(m_info);
  }
  FakeWatcher(const FakeWatcher&) = delete;
  FakeWatcher& operator=(const FakeWatcher&) = delete;

  // The bus names of the items that registered, oldest first.
  std::vector<std::string> registered() const {
    std::lock_guard lock(m_mutex);
    return m_registered;
  }

 private:
  GDBusConnection* m_connection;
  GDBusNodeInfo* m_info;
  unsigned m_object;
  unsigned m_name;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_registered;
};

}  // namespace tray_test

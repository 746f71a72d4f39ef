#include "framework/session_bus_warmup.h"

#include <gio/gio.h>

namespace framework {

void start_session_bus_connection() {
  if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) return;
  g_bus_get(
      G_BUS_TYPE_SESSION, nullptr,
      +[](GObject*, GAsyncResult* result, gpointer) {
        // The registration holds its own reference; a failure is met again there.
        if (GDBusConnection* bus = g_bus_get_finish(result, nullptr)) g_object_unref(bus);
      },
      nullptr);
}

}  // namespace framework

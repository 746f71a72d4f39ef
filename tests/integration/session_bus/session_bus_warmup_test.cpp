// The connection made ahead is the shared one that a later g_bus_get_sync
// (the GTK application's registration) hands out, and it stays open once
// the connecting thread's answer has been dispatched.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include "framework/session_bus_warmup.h"

namespace {

TEST(SessionBusWarmup, TheLaterSynchronousGetSharesTheConnectionMadeAhead) {
  ASSERT_NE(g_getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
  framework::start_session_bus_connection();

  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  ASSERT_NE(bus, nullptr) << error->message;
  // The answer of the connection made ahead arrives through the main loop.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_FALSE(g_dbus_connection_is_closed(bus));
  GDBusConnection* again = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  EXPECT_EQ(again, bus);
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
      nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  ASSERT_NE(reply, nullptr) << error->message;
  g_variant_unref(reply);
  g_object_unref(again);
  g_object_unref(bus);
}

}  // namespace

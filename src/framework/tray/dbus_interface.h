#pragma once

// The introspection data of an interface this program exports, parsed once
// from its XML text (a <node> holding one <interface>) and kept for the
// life of the process. A text that does not parse is a programming error.

#include <gio/gio.h>

namespace framework {

inline GDBusInterfaceInfo* parse_interface(const char* xml) {
  GError* error = nullptr;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, &error);
  g_assert_no_error(error);
  return g_dbus_interface_info_ref(node->interfaces[0]);
}

}  // namespace framework

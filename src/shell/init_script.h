#pragma once

// The initialization script of a window: a prefix that sets the page globals,
// followed directly by BRIDGE_SCRIPT. Registered for the top frame only.

#include <string>
#include <string_view>

namespace shell {

// The page scripts (speech bridge, then launcher scope guard), embedded from
// scripts/bridge.js at build time with the platform domain filled in.
extern const std::string_view BRIDGE_SCRIPT;

// The main window's script: sets __TQ_PANEL_URL to `panel_url` (the start
// address, as given) and __TQ_BOOT_LANG to `boot_lang` (possibly empty).
std::string main_window_init_script(std::string_view panel_url, std::string_view boot_lang);

// A panel window's script: sets __TQ_PANEL_URL only.
std::string panel_window_init_script(std::string_view panel_url);

}  // namespace shell

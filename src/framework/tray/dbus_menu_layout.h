#pragma once

// The values of the menu interface that tray hosts read (com.canonical.dbusmenu),
// built from a ExportedMenu's entries. Pure GVariant work: no bus needed.
//
// An item is a "(ia{sv}av)": id, properties, children (each a variant of an
// item). Properties left at the interface's defaults (type "standard",
// enabled, visible, no toggle) are not sent. The root has id 0.

#include <glib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/tray/exported_menu.h"

namespace framework {

// Which properties a host asked for; empty means all.
using PropertyNames = std::vector<std::string>;

// The entry with `id` among `entries` and their submenus, or nullptr.
const MenuEntry* find_menu_entry(const std::vector<MenuEntry>& entries, int32_t id);

// The properties of one entry, as a floating "a{sv}".
GVariant* menu_entry_properties(const MenuEntry& entry, const PropertyNames& names);

// The layout below `parent` (0 for the root), `depth` levels of children deep
// (-1: all), as a floating "(ia{sv}av)"; nullptr when there is no such
// parent. Never deeper than kMaxExportedDepth levels.
GVariant* menu_layout(const std::vector<MenuEntry>& entries, int32_t parent, int32_t depth,
                      const PropertyNames& names);

}  // namespace framework

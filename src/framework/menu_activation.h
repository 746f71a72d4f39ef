#pragma once

// What picking a menu item does, for every view of a menu (menu bar, popup,
// tray menu).

#include <memory>
#include <string_view>

#include "base/result.h"
#include "framework/application.h"
#include "framework/menu.h"

namespace framework {

struct WindowCore;

// The page event of an activated item; its payload is {"id": ITEM_ID}.
inline constexpr char kMenuEvent[] = "menu-event";

// Does what a click on `item` does. GUI thread. A check item flips its
// checked state first. A predefined item does its own work on `window` (the
// window the menu is shown in; null for a tray menu, where the window items
// do nothing): edit commands go to its web view, CloseWindow closes it,
// Quit ends the application; it sends no event. Every other item (check
// items included) sends kMenuEvent to every page. Fails, doing nothing, for
// a disabled item ("menu item `ID` is disabled"), a menu or a submenu.
base::Result<void> activate_menu_item(const Application& app, MenuItem& item,
                                      const std::shared_ptr<WindowCore>& window);

// The same for the first item with `id` in `menu` (depth first); fails with
// "menu item `ID` is not in the menu" when there is none.
base::Result<void> activate_menu_item(const Application& app, MenuItem& menu, std::string_view id,
                                      const std::shared_ptr<WindowCore>& window);

}  // namespace framework

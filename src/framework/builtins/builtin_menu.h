#pragma once

// The menu group. Menus, submenus and items are resources of one kind,
// held by id (rid) until resources.close drops them; a menu holding an item,
// or a window showing a menu, keeps it alive after that.
//
// Kinds: "Menu" (a top-level menu: a window's or the application's menu
// bar, a popup), "Submenu" (an item that opens a menu), "MenuItem", "Check"
// (an item with a checked state), "Icon" (an item with an image), and
// "Predefined" (an item that does its own work: "Separator", "Undo",
// "Redo", "Cut", "Copy", "Paste", "SelectAll" act on the window's web view,
// "Minimize", "Maximize", "Fullscreen", "CloseWindow" on the window, "Quit"
// ends the application). An item sits in at most one menu; menus are at
// most 16 levels deep.
//
// Picking an enabled item (click, keyboard or accelerator) sends the page
// event "menu-event" with the payload {id: ITEM_ID} to every page; listen
// with event.listen('menu-event', handler). A check item flips its checked
// state first. Predefined items send no event.
//
// An item is answered as ITEM = {rid, id, kind}. `items` is a rid or an
// array of rids; `window` is a window label (the calling window when not
// given); positions count from 0.
//
//   menu.new {kind, options?} -> ITEM
//       options: {id?: string (the item's own id for events; a number as
//       text when not given), text?: string, enabled?: bool (true),
//       accelerator?: string ("CmdOrCtrl+Shift+N", "Alt+F4", "F5"; Ctrl
//       here), checked?: bool (Check), icon?: image rid (Icon),
//       item?: predefined name (Predefined; "Separator" when not given),
//       items?: items (Menu, Submenu: appended)}
//   menu.append {rid, items}, menu.prepend {rid, items},
//   menu.insert {rid, items, position} -> null
//   menu.remove {rid, item: rid} -> null
//   menu.remove_at {rid, position} -> ITEM (the removed one)
//   menu.items {rid} -> [ITEM, ...]
//   menu.get {rid, id} -> ITEM or null (the first with that id, searched
//       through the submenus too)
//   menu.text {rid} -> string, menu.set_text {rid, text} -> null
//   menu.is_enabled {rid} -> bool, menu.set_enabled {rid, enabled} -> null
//   menu.set_accelerator {rid, accelerator: string or null} -> null
//   menu.is_checked {rid} -> bool, menu.set_checked {rid, checked} -> null
//       (Check items)
//   menu.set_icon {rid, icon: image rid or null} -> null (Icon items)
//   menu.popup {rid, window?, at?: {x, y}} -> null
//       a Menu or Submenu, at logical pixels from the web view's top left
//       corner, or at the pointer
//   menu.create_default {} -> ITEM: a Menu with File, Edit, View and Window
//       submenus of predefined items
//   menu.set_as_app_menu {rid} -> null: the menu bar of every window that
//       has no menu of its own, windows opened later included
//   menu.set_as_window_menu {rid, window?} -> null: that window's own menu
//       bar
//   menu.set_as_macos_windows_menu {rid}, menu.set_as_macos_help_menu {rid}
//       -> null, with no effect on this platform
//
// Errors are complete texts: the argument reader's "invalid args `KEY` for
// command `NAME`: ...", "resource id N is not open", "resource id N is an
// image, not a menu", and the menu's own refusals ("menu item `ID` is not a
// check item", "position 3 is past the end of menu item `ID`, which has 2
// items", "menu item `ID` is already in a menu", ...). A failed call
// changes nothing.

#include <string_view>

namespace framework {

class Invoke;

bool menu_command(Invoke& invoke, std::string_view name);

}  // namespace framework

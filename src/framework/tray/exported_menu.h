#pragma once

// What the tray's menu exporter needs to know of a menu: its items as a
// tree, a way to activate one, and word of every change. The menu group's
// model stands behind it in the application; tests use a plain tree.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace framework {

struct MenuEntry {
  enum class Kind { Standard, Check, Separator, Submenu };

  // Stable for the life of the item and unique within the menu, above 0
  // (0 is the exported root).
  int32_t id = 0;
  Kind kind = Kind::Standard;
  std::string label;
  bool enabled = true;
  bool checked = false;           // check items only
  std::vector<uint8_t> icon_png;  // empty when the item has no icon
  // Modifier and key names of the item's accelerator, as the menu
  // interface's "shortcut" property names them ({"Control", "Shift", "q"});
  // empty when the item has none.
  std::vector<std::string> shortcut;
  std::vector<MenuEntry> children;  // submenus only
};

class ExportedMenu {
 public:
  virtual ~ExportedMenu() = default;
  // The top-level items, in order. GUI thread.
  virtual std::vector<MenuEntry> entries() const = 0;
  // Activates the item with `id`, as a click in a menu would. Returns false
  // when the menu has no such item (any more). GUI thread.
  virtual bool activate(int32_t id) = 0;
  // `changed` is called on the GUI thread after every change of the menu
  // until the view is destroyed. One observer per view.
  virtual void observe(std::function<void()> changed) = 0;
};

}  // namespace framework

#pragma once

// The menu model: menus, submenus and their items, as the menu group builds
// them and as every view shows them (a window's menu bar, a popup menu, a
// tray icon's exported menu). A view walks the model, observes it, and
// activates items by id; it never changes the model itself otherwise.
//
// Contract (for every view):
// - GUI thread only: the model is not locked. Commands, GTK signals and
//   GDBus calls on the default main context all run there.
// - Walking: every node is a MenuItem. kind() says what it is; a Menu or
//   Submenu has items() (in order; empty for the other kinds). Each node has
//   the page's id() (not unique: find() gives the first in depth-first
//   order), a serial() unique in the process and never reused (a stable
//   number for a D-Bus item id), text(), enabled(), checked() (Check items
//   only), accelerator(), icon() (Icon items only; may be null) and
//   predefined() (Predefined items only). A node sits in at most one
//   container, trees have no cycles, and no tree is deeper than
//   kMaxMenuDepth, so a recursive walk is bounded.
// - Change notification: observe() on any node hears every change of that
//   node and of everything below it, after the change was made: the changed
//   node and whether its own properties (text, enabled, checked,
//   accelerator, icon) or its list of items changed. An observer may read
//   the model but must not change it from the callback (defer with an idle
//   source). The returned id ends it with unobserve(); a view unobserves
//   before it goes.
// - Activation: activate_menu_item() (menu_activation.h) does what a click
//   does, including the page event; a view calls it and nothing else when
//   the user picks an item.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "framework/accelerator.h"
#include "framework/image.h"
#include "framework/resources.h"

namespace framework {

// A menu at most this many levels deep (a menu with items is 2 levels).
inline constexpr size_t kMaxMenuDepth = 16;

enum class MenuKind { Menu, Submenu, Item, Check, Icon, Predefined };

// The predefined items, which do their own work when activated.
enum class PredefinedItem {
  Separator,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  Minimize,
  Maximize,
  Fullscreen,
  CloseWindow,
  Quit,
};

// The page's names of kinds ("Menu", "Submenu", "MenuItem", "Check", "Icon",
// "Predefined") and predefined items ("Separator", "Copy", "SelectAll",
// "CloseWindow", ...).
std::string_view menu_kind_name(MenuKind kind);
std::optional<MenuKind> menu_kind_from_name(std::string_view name);
std::string_view predefined_name(PredefinedItem item);
std::optional<PredefinedItem> predefined_from_name(std::string_view name);

enum class MenuChange { Properties, Items };

class MenuItem : public std::enable_shared_from_this<MenuItem> {
 public:
  static constexpr ResourceKind kResourceKind = ResourceKind::Menu;

  struct Options {
    std::string id;  // empty: the serial as text
    std::string text;
    bool enabled = true;
    std::optional<Accelerator> accelerator;
    bool checked = false;                 // Check
    std::shared_ptr<const Image> icon;    // Icon
    PredefinedItem predefined = PredefinedItem::Separator;  // Predefined
  };

  // A predefined item gets its usual text and accelerator when `options`
  // leaves them empty.
  static std::shared_ptr<MenuItem> create(MenuKind kind, Options options);

  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  MenuKind kind() const { return m_kind; }
  bool has_items() const { return m_kind == MenuKind::Menu || m_kind == MenuKind::Submenu; }
  const std::string& id() const { return m_id; }
  uint64_t serial() const { return m_serial; }
  const std::string& text() const { return m_text; }
  bool enabled() const { return m_enabled; }
  bool checked() const { return m_checked; }
  const std::optional<Accelerator>& accelerator() const { return m_accelerator; }
  const std::shared_ptr<const Image>& icon() const { return m_icon; }
  std::optional<PredefinedItem> predefined() const {
    if (m_kind != MenuKind::Predefined) return std::nullopt;
    return m_predefined;
  }
  const std::vector<std::shared_ptr<MenuItem>>& items() const { return m_items; }
  // The container this item is in, if any.
  std::shared_ptr<MenuItem> parent() const { return m_parent.lock(); }
  // This node or the first below it (depth first) with `id`.
  std::shared_ptr<MenuItem> find(std::string_view id);

  void set_text(std::string text);
  void set_enabled(bool enabled);
  void set_accelerator(std::optional<Accelerator> accelerator);
  // Fail on the wrong kind: "menu item `ID` is not a check item" and
  // "menu item `ID` is not an icon item".
  base::Result<void> set_checked(bool checked);
  base::Result<void> set_icon(std::shared_ptr<const Image> icon);

  // Inserts `items` at `position` (0 to items().size()), all or none. Fails
  // when this is no menu or submenu, the position is past the end, an item
  // is already in a menu (this one included) or is a Menu, an item is this
  // menu or one that holds it, or the tree would be deeper than
  // kMaxMenuDepth.
  base::Result<void> insert(size_t position, const std::vector<std::shared_ptr<MenuItem>>& items);
  // Fails when `item` is not directly in this menu.
  base::Result<void> remove(const MenuItem& item);
  base::Result<std::shared_ptr<MenuItem>> remove_at(size_t position);

  using Observer = std::function<void(const MenuItem& changed, MenuChange change)>;
  using ObserverId = uint64_t;
  ObserverId observe(Observer observer);
  void unobserve(ObserverId id);

  // The resource id a page last got for this node (the menu group keeps it).
  ResourceId resource_id = 0;

 private:
  MenuItem(MenuKind kind, Options options);
  void changed(MenuChange change);
  // Levels from this node down to its deepest descendant (1 for a leaf).
  size_t height() const;
  // Levels from the root of this node's tree down to this node (1 for a root).
  size_t depth() const;

  const MenuKind m_kind;
  const uint64_t m_serial;
  const std::string m_id;
  std::string m_text;
  bool m_enabled;
  std::optional<Accelerator> m_accelerator;
  bool m_checked;
  std::shared_ptr<const Image> m_icon;
  PredefinedItem m_predefined;
  std::vector<std::shared_ptr<MenuItem>> m_items;
  std::weak_ptr<MenuItem> m_parent;
  std::map<ObserverId, Observer> m_observers;
  ObserverId m_next_observer = 1;
};

}  // namespace framework

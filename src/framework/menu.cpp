/*
 * Keeps menus as trees of MenuItem nodes: a container owns its items through shared pointers, and
 * an item points back weakly, so no ownership cycle forms. insert and remove_at update both links
 * and then call changed, which climbs the parent links and calls the observers on the way. The
 * setters store their value first and report through the same path. Two constant tables translate
 * kinds and predefined items to names and back; the second also supplies default texts and
 * accelerators.
 */
#include "framework/menu.h"

#include <atomic>

namespace framework {

namespace {

constexpr std::pair<MenuKind, std::string_view> kKindNames[] = {
    {MenuKind::Menu, "Menu"},   {MenuKind::Submenu, "Submenu"}, {MenuKind::Item, "MenuItem"},
    {MenuKind::Check, "Check"}, {MenuKind::Icon, "Icon"},       {MenuKind::Predefined, "Predefined"},
};

struct PredefinedInfo {
  PredefinedItem item;
  std::string_view name;
  std::string_view text;
  std::string_view accelerator;
};

constexpr PredefinedInfo kPredefined[] = {
    {PredefinedItem::Separator, "Separator", "", ""},
    {PredefinedItem::Undo, "Undo", "Undo", "Ctrl+Z"},
    {PredefinedItem::Redo, "Redo", "Redo", "Ctrl+Shift+Z"},
    {PredefinedItem::Cut, "Cut", "Cut", "Ctrl+X"},
    {PredefinedItem::Copy, "Copy", "Copy", "Ctrl+C"},
    {PredefinedItem::Paste, "Paste", "Paste", "Ctrl+V"},
    {PredefinedItem::SelectAll, "SelectAll", "Select All", "Ctrl+A"},
    {PredefinedItem::Minimize, "Minimize", "Minimize", ""},
    {PredefinedItem::Maximize, "Maximize", "Maximize", ""},
    {PredefinedItem::Fullscreen, "Fullscreen", "Toggle Full Screen", "F11"},
    {PredefinedItem::CloseWindow, "CloseWindow", "Close Window", "Ctrl+W"},
    {PredefinedItem::Quit, "Quit", "Quit", "Ctrl+Q"},
};

// An item without a row gets the first one, so Separator has to stay first for such an item to
// have no text and no accelerator.
const PredefinedInfo& info_of(PredefinedItem item) {
  for (const PredefinedInfo& info : kPredefined)
    if (info.item == item) return info;
  return kPredefined[0];
}

// The first node gets 1. The atomic increment gives nodes distinct numbers even when they are
// created on different threads.
std::atomic<uint64_t> g_next_serial{1};

std::string quoted(const MenuItem& item) { return "menu item `" + item.id() + "`"; }

}  // namespace

std::string_view menu_kind_name(MenuKind kind) {
  for (const auto& [known, name] : kKindNames)
    if (known == kind) return name;
  return "";
}

std::optional<MenuKind> menu_kind_from_name(std::string_view name) {
  for (const auto& [kind, known] : kKindNames)
    if (known == name) return kind;
  return std::nullopt;
}

std::string_view predefined_name(PredefinedItem item) { return info_of(item).name; }

std::optional<PredefinedItem> predefined_from_name(std::string_view name) {
  for (const PredefinedInfo& info : kPredefined)
    if (info.name == name) return info.item;
  return std::nullopt;
}

// m_id reads m_serial when no id is given, so m_serial must stay declared before it; the seventh
// node created gets the id "7" that way. The checked state and the icon are kept only for the
// kinds that use them, whatever the options hold.
MenuItem::MenuItem(MenuKind kind, Options options)
    : m_kind(kind),
      m_serial(g_next_serial++),
      m_id(options.id.empty() ? std::to_string(m_serial) : std::move(options.id)),
      m_text(std::move(options.text)),
      m_enabled(options.enabled),
      m_accelerator(std::move(options.accelerator)),
      m_checked(kind == MenuKind::Check && options.checked),
      m_icon(kind == MenuKind::Icon ? std::move(options.icon) : nullptr),
      m_predefined(options.predefined) {
  if (kind != MenuKind::Predefined) return;
  const PredefinedInfo& info = info_of(m_predefined);
  // Only gaps are filled: a Copy item without options gets "Copy" and Ctrl+C, while one with the
  // text "Duplicate" keeps it and still gets Ctrl+C.
  if (m_text.empty()) m_text = info.text;
  if (!m_accelerator && !info.accelerator.empty())
    if (auto parsed = parse_accelerator(info.accelerator)) m_accelerator = *parsed;
}

// The constructor is private, so std::make_shared cannot reach it. Each node needs a shared_ptr
// owner, because find, insert and changed use shared_from_this or weak_from_this.
std::shared_ptr<MenuItem> MenuItem::create(MenuKind kind, Options options) {
  return std::shared_ptr<MenuItem>(new MenuItem(kind, std::move(options)));
}

std::shared_ptr<MenuItem> MenuItem::find(std::string_view id) {
  if (m_id == id) return shared_from_this();
  for (const auto& item : m_items)
    if (auto found = item->find(id)) return found;
  return nullptr;
}

// Observers are called even when the new text equals the old one; the other setters do the same.
void MenuItem::set_text(std::string text) {
  m_text = std::move(text);
  changed(MenuChange::Properties);
}

void MenuItem::set_enabled(bool enabled) {
  m_enabled = enabled;
  changed(MenuChange::Properties);
}

void MenuItem::set_accelerator(std::optional<Accelerator> accelerator) {
  m_accelerator = std::move(accelerator);
  changed(MenuChange::Properties);
}

base::Result<void> MenuItem::set_checked(bool checked) {
  if (m_kind != MenuKind::Check) return base::err(quoted(*this) + " is not a check item");
  m_checked = checked;
  changed(MenuChange::Properties);
  return {};
}

base::Result<void> MenuItem::set_icon(std::shared_ptr<const Image> icon) {
  if (m_kind != MenuKind::Icon) return base::err(quoted(*this) + " is not an icon item");
  m_icon = std::move(icon);
  changed(MenuChange::Properties);
  return {};
}

size_t MenuItem::height() const {
  size_t deepest = 0;
  for (const auto& item : m_items) deepest = std::max(deepest, item->height());
  return deepest + 1;
}

size_t MenuItem::depth() const {
  size_t levels = 1;
  for (auto up = m_parent.lock(); up; up = up->m_parent.lock()) ++levels;
  return levels;
}

// Every item is checked before the tree is touched, so an error leaves it as it was. Observers
// hear one Items change for the whole batch, after all parent links are set.
base::Result<void> MenuItem::insert(size_t position,
                                    const std::vector<std::shared_ptr<MenuItem>>& items) {
  if (!has_items()) return base::err(quoted(*this) + " is not a menu or submenu");
  if (position > m_items.size())
    return base::err("position " + std::to_string(position) + " is past the end of " +
                     quoted(*this) + ", which has " + std::to_string(m_items.size()) + " items");
  const size_t depth_here = depth();
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = *items[i];
    if (item.kind() == MenuKind::Menu)
      return base::err(quoted(item) + " is a menu; only a submenu goes inside a menu");
    // An item whose former container has been destroyed has an expired link and counts as free.
    if (!item.m_parent.expired()) return base::err(quoted(item) + " is already in a menu");
    // Parent links are set only after the whole list has passed, so the test above cannot notice
    // an item listed twice.
    for (size_t j = 0; j < i; ++j)
      if (items[j].get() == &item) return base::err(quoted(item) + " is given twice");
    // A submenu without a parent is a root, so it holds this menu only when
    // it is this menu's root.
    for (const MenuItem* up = this; up; up = up->m_parent.lock().get())
      if (up == &item) return base::err(quoted(item) + " holds " + quoted(*this));
    // The subtree's height is added to this menu's level: at depth 15 a leaf gives 15 + 1 = 16 and
    // fits, while a submenu with one item gives 15 + 2 = 17 and is refused.
    if (depth_here + item.height() > kMaxMenuDepth)
      return base::err("menus may be at most " + std::to_string(kMaxMenuDepth) +
                       " levels deep");
  }
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position), items.begin(),
                 items.end());
  for (const auto& item : items) item->m_parent = weak_from_this();
  changed(MenuChange::Items);
  return {};
}

base::Result<void> MenuItem::remove(const MenuItem& item) {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].get() == &item) {
      auto removed = remove_at(i);
      if (!removed) return base::err(removed.error());
      return {};
    }
  return base::err(quoted(item) + " is not in " + quoted(*this));
}

base::Result<std::shared_ptr<MenuItem>> MenuItem::remove_at(size_t position) {
  if (!has_items()) return base::err(quoted(*this) + " is not a menu or submenu");
  if (position >= m_items.size())
    return base::err("position " + std::to_string(position) + " is past the end of " +
                     quoted(*this) + ", which has " + std::to_string(m_items.size()) + " items");
  // This copy keeps the item alive past the erase. Its parent link is cleared before the
  // notification, so observers find it already detached; the climb starts at this menu, so
  // observers on the removed item itself are not called.
  std::shared_ptr<MenuItem> item = m_items[position];
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position));
  item->m_parent.reset();
  changed(MenuChange::Items);
  return item;
}

MenuItem::ObserverId MenuItem::observe(Observer observer) {
  // Ids count up from 1 on each node, so an id means something only to the node that issued it.
  ObserverId id = m_next_observer++;
  m_observers.emplace(id, std::move(observer));
  return id;
}

void MenuItem::unobserve(ObserverId id) { m_observers.erase(id); }

// Each observer is given the node that changed, not the one it was registered on. A view that
// observes only the top menu thus hears of a new text two levels down and can tell which item has
// it.
void MenuItem::changed(MenuChange change) {
  // Copies: an observer may end its own observation.
  for (auto node = shared_from_this(); node; node = node->m_parent.lock()) {
    auto observers = node->m_observers;
    for (auto& [id, observer] : observers) observer(*this, change);
  }
}

}  // namespace framework

#include "framework/tray/model_menu.h"

#include <gdk/gdk.h>

#include "framework/app_core.h"
#include "framework/menu_activation.h"
#include "framework/tray/tray_icon_picture.h"

namespace framework {

namespace {

std::vector<std::string> shortcut_of(const Accelerator& accelerator) {
  const char* key = gdk_keyval_name(accelerator.key);
  if (!key) return {};
  std::vector<std::string> names;
  if (accelerator.modifiers & GDK_CONTROL_MASK) names.emplace_back("Control");
  if (accelerator.modifiers & GDK_MOD1_MASK) names.emplace_back("Alt");
  if (accelerator.modifiers & GDK_SHIFT_MASK) names.emplace_back("Shift");
  if (accelerator.modifiers & (GDK_SUPER_MASK | GDK_META_MASK)) names.emplace_back("Super");
  names.emplace_back(key);
  return names;
}

}  // namespace

ModelMenu::ModelMenu(std::weak_ptr<AppCore> app, std::shared_ptr<MenuItem> menu)
    : m_app(std::move(app)), m_menu(std::move(menu)) {}

ModelMenu::~ModelMenu() {
  if (m_observer) m_menu->unobserve(m_observer);
}

void ModelMenu::observe(std::function<void()> changed) {
  if (m_observer) m_menu->unobserve(std::exchange(m_observer, 0));
  if (!changed) return;
  m_observer = m_menu->observe([changed = std::move(changed)](const MenuItem&, MenuChange) { changed(); });
}

std::vector<MenuEntry> ModelMenu::entries() const {
  m_seen.clear();
  std::vector<MenuEntry> out;
  add_entries(*m_menu, out, 1);
  // Numbers and icons of items that have left the menu are let go.
  std::erase_if(m_numbers, [&](const auto& number) { return !m_seen.contains(number.first); });
  std::erase_if(m_icons, [](const auto& icon) { return icon.second.image.expired(); });
  return out;
}

void ModelMenu::add_entries(const MenuItem& container, std::vector<MenuEntry>& out, size_t depth) const {
  if (depth >= kMaxMenuDepth) return;
  for (const auto& item : container.items()) out.push_back(entry_of(*item, depth + 1));
}

MenuEntry ModelMenu::entry_of(const MenuItem& item, size_t depth) const {
  MenuEntry entry;
  entry.id = number_of(item);
  entry.label = item.text();
  entry.enabled = item.enabled();
  if (item.accelerator()) entry.shortcut = shortcut_of(*item.accelerator());
  switch (item.kind()) {
    case MenuKind::Menu:
    case MenuKind::Submenu:
      entry.kind = MenuEntry::Kind::Submenu;
      add_entries(item, entry.children, depth);
      break;
    case MenuKind::Check:
      entry.kind = MenuEntry::Kind::Check;
      entry.checked = item.checked();
      break;
    case MenuKind::Icon:
      if (item.icon()) entry.icon_png = png_of(item.icon());
      break;
    case MenuKind::Predefined:
      if (item.predefined() == PredefinedItem::Separator) entry.kind = MenuEntry::Kind::Separator;
      break;
    case MenuKind::Item:
      break;
  }
  return entry;
}

int32_t ModelMenu::number_of(const MenuItem& item) const {
  m_seen.insert(item.serial());
  auto [it, added] = m_numbers.try_emplace(item.serial(), m_next_number);
  if (added) ++m_next_number;
  return it->second;
}

const std::vector<uint8_t>& ModelMenu::png_of(const std::shared_ptr<const Image>& image) const {
  auto it = m_icons.find(image.get());
  if (it != m_icons.end() && it->second.image.lock() == image) return it->second.png;
  Icon icon{image, {}};
  auto encoded = tray_icon_image(image->width(), image->height(), image->rgba());
  if (encoded) icon.png = std::move(encoded->png);
  return m_icons.insert_or_assign(image.get(), std::move(icon)).first->second.png;
}

std::shared_ptr<MenuItem> ModelMenu::find(const MenuItem& container, int32_t id, size_t depth) const {
  if (depth >= kMaxMenuDepth) return nullptr;
  for (const auto& item : container.items()) {
    auto number = m_numbers.find(item->serial());
    if (number != m_numbers.end() && number->second == id) return item;
    if (auto below = find(*item, id, depth + 1)) return below;
  }
  return nullptr;
}

bool ModelMenu::activate(int32_t id) {
  auto core = m_app.lock();
  auto item = find(*m_menu, id, 1);
  if (!core || !item) return false;
  return activate_menu_item(Application(core), *item, nullptr).ok();
}

}  // namespace framework

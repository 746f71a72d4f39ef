#pragma once

// The menu group's model (menu.h) as the tray's exporter sees it. Items are
// numbered for the menu interface by their serial, stably for as long as
// they stay in the menu; icons are sent as PNG (at most kMaxTrayIconSide on
// a side), encoded once per image. Activating an item does what a click in
// any menu does (menu_activation.h), with no window: window items do
// nothing there. GUI thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "framework/menu.h"
#include "framework/tray/exported_menu.h"

namespace framework {

struct AppCore;

class ModelMenu : public ExportedMenu {
 public:
  ModelMenu(std::weak_ptr<AppCore> app, std::shared_ptr<MenuItem> menu);
  ~ModelMenu() override;

  std::vector<MenuEntry> entries() const override;
  bool activate(int32_t id) override;
  void observe(std::function<void()> changed) override;

 private:
  void add_entries(const MenuItem& container, std::vector<MenuEntry>& out, size_t depth) const;
  MenuEntry entry_of(const MenuItem& item, size_t depth) const;
  int32_t number_of(const MenuItem& item) const;
  std::shared_ptr<MenuItem> find(const MenuItem& container, int32_t id, size_t depth) const;
  const std::vector<uint8_t>& png_of(const std::shared_ptr<const Image>& image) const;

  std::weak_ptr<AppCore> m_app;
  std::shared_ptr<MenuItem> m_menu;
  MenuItem::ObserverId m_observer = 0;
  // Filled as the menu is walked (a walk is a read of the menu).
  mutable std::map<uint64_t, int32_t> m_numbers;  // serial -> exported id
  mutable int32_t m_next_number = 1;
  mutable std::set<uint64_t> m_seen;  // during a walk
  struct Icon {
    std::weak_ptr<const Image> image;
    std::vector<uint8_t> png;
  };
  mutable std::map<const Image*, Icon> m_icons;
};

}  // namespace framework

#pragma once

// One tray icon of the application: its item on the session bus, its
// picture (and the icon file made for it), and the page events that clicks
// on it become (see builtins/builtin_tray.cpp for their names and shapes).
// GUI thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "framework/resources.h"
#include "framework/tray/exported_menu.h"
#include "framework/tray/status_notifier_item.h"
#include "framework/tray/tray_icon_directory.h"

namespace framework {

struct AppCore;

class TrayIcon {
 public:
  static constexpr ResourceKind kResourceKind = ResourceKind::Tray;

  TrayIcon(std::weak_ptr<AppCore> app, std::string id, std::string title);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  const std::string& id() const { return m_id; }
  ResourceId rid() const { return m_rid; }
  // Set once the resource table holds the icon.
  void set_rid(ResourceId rid) { m_rid = rid; }

  // Shows `rgba` (width x height raw RGBA pixels); its icon file goes in
  // `directory`. On failure the icon keeps its picture.
  base::Result<void> set_picture(uint32_t width, uint32_t height, std::span<const uint8_t> rgba,
                                 std::shared_ptr<TrayIconDirectory> directory);
  void clear_picture();
  void set_title(std::string title) { m_item.set_title(std::move(title)); }
  void set_tooltip(std::string tooltip) { m_item.set_tooltip(std::move(tooltip)); }
  void set_menu(std::shared_ptr<ExportedMenu> menu) { m_item.set_menu(std::move(menu)); }
  void set_menu_on_left_click(bool on_left) { m_item.set_menu_on_left_click(on_left); }
  void set_visibility(Visibility visibility) { m_item.set_visibility(visibility); }

 private:
  StatusNotifierItem::Handlers handlers();
  void emit(const char* event, nlohmann::ordered_json details) const;
  void forget_file();

  std::weak_ptr<AppCore> m_app;
  std::string m_id;
  ResourceId m_rid = 0;
  std::shared_ptr<TrayIconDirectory> m_directory;
  std::string m_file;  // the current icon file's name in m_directory
  StatusNotifierItem m_item;
};

}  // namespace framework

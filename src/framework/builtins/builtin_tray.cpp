// The tray group: icons in the desktop's tray (see tray/status_notifier_item.h).
//
// Tray icons are resources: `new` answers {"id", "rid"} and the other
// commands name an icon by its "rid"; `resources.close` removes one like
// `remove_by_id`. Images and menus are the image and menu groups' resources.
//
//   new {id?: string, icon?: image rid, menu?: menu rid, tooltip?: string,
//        title?: string, menuOnLeftClick?: bool = true}       -> {id, rid}
//       An absent id gets a fresh one ("tray-N"); an absent title is the
//       product name.
//   get_by_id {id}                  -> {id, rid}, or null when there is none
//   remove_by_id {id}               -> null; the icon leaves the tray
//   list                            -> [{id, rid}, ...]
//   set_icon {rid, icon: image rid | null}
//   set_icon_as_template {rid, asTemplate: bool}   no effect on this platform
//   set_menu {rid, menu: menu rid | null}
//   set_title {rid, title: string | null}
//   set_tooltip {rid, tooltip: string | null}
//   set_visible {rid, visible: bool}
//   set_show_menu_on_left_click {rid, onLeft: bool}
//       While on and a menu is set, a left click opens the menu and is not
//       reported.
//   set_temp_dir_path {path: string | null}
//       Where icon files for hosts that read only icon names go from now on:
//       an absolute path of a directory (not a link) owned by the user and
//       writable by no one else; null goes back to the program's private
//       directory. Only the application's own local pages may call it.
// The setters answer null.
//
// Events (listen with event.listen):
//   "tray-click"   {id, rid, button: "left" | "middle" | "right",
//                   position: {x, y}}   (screen pixels, as the tray host gives them)
//   "tray-scroll"  {id, rid, delta, orientation: "vertical" | "horizontal"}
// A menu item chosen in a tray's menu is reported as the menu group's
// event for that item.

#include <memory>

#include "framework/app_core.h"
#include "framework/builtins/builtins.h"
#include "framework/builtins/resource_arg.h"
#include "framework/builtins/tray_resources.h"
#include "framework/invoke.h"
#include "framework/tray/tray_icons.h"

namespace framework {

namespace {

using TrayIconsPtr = std::shared_ptr<TrayIcons>;

TrayIcons& tray_icons(const Invoke& invoke) {
  const Application& app = invoke.app();
  if (auto existing = app.state<TrayIconsPtr>()) return ***existing;
  Application(app).manage(std::make_shared<TrayIcons>(app.context().config.identifier));
  return **app.state<TrayIconsPtr>().value();
}

nlohmann::json describe(const TrayIcon& icon) { return {{"id", icon.id()}, {"rid", icon.rid()}}; }

const std::string& product_name(const Invoke& invoke) {
  return invoke.app().context().config.product_name;
}

// Shows `image` (null: no picture).
base::Result<void> show_image(const Invoke& invoke, TrayIcon& icon, const std::shared_ptr<Image>& image) {
  if (!image) {
    icon.clear_picture();
    return {};
  }
  auto directory = tray_icons(invoke).icon_directory();
  if (!directory) return base::err(directory.error());
  return icon.set_picture(image->width(), image->height(), image->rgba(), *directory);
}

void create(Invoke& invoke) {
  auto id = invoke.arg<std::optional<std::string>>("id");
  if (!id) return invoke.reject(id.error());
  auto image = optional_image(invoke, "icon");
  if (!image) return invoke.reject(image.error());
  auto menu = optional_exported_menu(invoke, "menu");
  if (!menu) return invoke.reject(menu.error());
  auto tooltip = invoke.arg<std::optional<std::string>>("tooltip");
  if (!tooltip) return invoke.reject(tooltip.error());
  auto title = invoke.arg<std::optional<std::string>>("title");
  if (!title) return invoke.reject(title.error());
  auto on_left = invoke.arg<std::optional<bool>>("menuOnLeftClick");
  if (!on_left) return invoke.reject(on_left.error());

  TrayIcons& icons = tray_icons(invoke);
  std::string name = *id ? **id : icons.fresh_id();
  if (icons.find(name)) return invoke.reject("a tray icon with id `" + name + "` exists already");
  auto icon = std::make_shared<TrayIcon>(invoke.app().core(), name, title->value_or(product_name(invoke)));
  // The picture is the one step that can fail; nothing is kept when it does.
  auto shown = show_image(invoke, *icon, *image);
  if (!shown) return invoke.reject(shown.error());
  if (*tooltip) icon->set_tooltip(**tooltip);
  icon->set_menu_on_left_click(on_left->value_or(true));
  if (*menu) icon->set_menu(*menu);
  icon->set_rid(add_resource(invoke, icon));
  (void)icons.add(icon);
  invoke.resolve(describe(*icon));
}

// One setter: reads its argument and applies it to the icon named by "rid".
base::Result<void> set(const Invoke& invoke, std::string_view name, TrayIcon& icon) {
  if (name == "set_icon") {
    auto image = optional_image(invoke, "icon");
    if (!image) return base::err(image.error());
    return show_image(invoke, icon, *image);
  }
  if (name == "set_menu") {
    auto menu = optional_exported_menu(invoke, "menu");
    if (!menu) return base::err(menu.error());
    icon.set_menu(*menu);
    return {};
  }
  if (name == "set_title" || name == "set_tooltip") {
    auto text = invoke.arg<std::optional<std::string>>(name == "set_title" ? "title" : "tooltip");
    if (!text) return base::err(text.error());
    if (name == "set_title")
      icon.set_title(text->value_or(product_name(invoke)));
    else
      icon.set_tooltip(text->value_or(""));
    return {};
  }
  std::string_view key = name == "set_visible"            ? "visible"
                         : name == "set_icon_as_template" ? "asTemplate"
                                                          : "onLeft";
  auto flag = invoke.arg<bool>(key);
  if (!flag) return base::err(flag.error());
  if (name == "set_visible") icon.set_visibility(*flag ? Visibility::Shown : Visibility::Hidden);
  if (name == "set_show_menu_on_left_click") icon.set_menu_on_left_click(*flag);
  return {};
}

bool is_setter(std::string_view name) {
  for (std::string_view setter : {"set_icon", "set_icon_as_template", "set_menu", "set_title",
                                  "set_tooltip", "set_visible", "set_show_menu_on_left_click"})
    if (name == setter) return true;
  return false;
}

void set_temp_dir_path(Invoke& invoke) {
  // A remote page must not choose where this program writes files.
  if (!invoke.page().local)
    return invoke.reject("tray.set_temp_dir_path is answered only for the application's own local pages");
  auto path = invoke.arg<std::optional<std::string>>("path");
  if (!path) return invoke.reject(path.error());
  std::shared_ptr<TrayIconDirectory> chosen;
  if (*path) {
    auto opened = TrayIconDirectory::open_chosen(**path);
    if (!opened) return invoke.reject(opened.error());
    chosen = *opened;
  }
  tray_icons(invoke).choose_directory(std::move(chosen));
  invoke.resolve(nullptr);
}

}  // namespace

bool tray_command(Invoke& invoke, std::string_view name) {
  if (name == "new") return create(invoke), true;
  if (name == "list") {
    nlohmann::json all = nlohmann::json::array();
    for (const auto& icon : tray_icons(invoke).list()) all.push_back(describe(*icon));
    return invoke.resolve(all), true;
  }
  if (name == "get_by_id") {
    auto id = invoke.arg<std::string>("id");
    if (!id) return invoke.reject(id.error()), true;
    auto icon = tray_icons(invoke).find(*id);
    return invoke.resolve(icon ? describe(*icon) : nlohmann::json(nullptr)), true;
  }
  if (name == "remove_by_id") {
    auto id = invoke.arg<std::string>("id");
    if (!id) return invoke.reject(id.error()), true;
    auto icon = tray_icons(invoke).find(*id);
    if (!icon) return invoke.reject("no tray icon with id `" + *id + "`"), true;
    (void)invoke.app().core()->resources.close(icon->rid());
    return invoke.resolve(nullptr), true;
  }
  if (name == "set_temp_dir_path") return set_temp_dir_path(invoke), true;
  if (!is_setter(name)) return false;
  auto icon = resource_arg<TrayIcon>(invoke, "rid");
  if (!icon) return invoke.reject(icon.error()), true;
  auto done = set(invoke, name, **icon);
  if (!done) return invoke.reject(done.error()), true;
  return invoke.resolve(nullptr), true;
}

}  // namespace framework

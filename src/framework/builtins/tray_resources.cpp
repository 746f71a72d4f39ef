/*
 * Turns optional resource id arguments into the image or menu that a tray icon shows. Both lookups
 * read the id in the same way and keep three outcomes apart: an error, success with a null pointer
 * when no id was given, and success with the resource.
 */
#include "framework/builtins/tray_resources.h"

#include <string>

#include "framework/app_core.h"
#include "framework/invoke.h"
#include "framework/tray/model_menu.h"

namespace framework {

namespace {

// The resource id argument `key`, or nullopt when it is absent or null.
base::Result<std::optional<ResourceId>> optional_rid(const Invoke& invoke, std::string_view key) {
  auto id = invoke.arg<std::optional<uint64_t>>(key);
  if (!id) return base::err(id.error());
  if (!*id) return std::optional<ResourceId>();
  // Checked before the cast, which would wrap: 4294967297 would become 1 and name a different
  // resource.
  if (**id > UINT32_MAX) return base::err(ResourceTable::not_open(**id));
  return std::optional<ResourceId>(static_cast<ResourceId>(**id));
}

}  // namespace

base::Result<std::shared_ptr<Image>> optional_image(const Invoke& invoke, std::string_view key) {
  auto rid = optional_rid(invoke, key);
  if (!rid) return base::err(rid.error());
  if (!*rid) return std::shared_ptr<Image>();
  return invoke.app().core()->resources.get<Image>(**rid);
}

base::Result<std::shared_ptr<ExportedMenu>> optional_exported_menu(const Invoke& invoke, std::string_view key) {
  auto rid = optional_rid(invoke, key);
  if (!rid) return base::err(rid.error());
  if (!*rid) return std::shared_ptr<ExportedMenu>();
  auto menu = invoke.app().core()->resources.get<MenuItem>(**rid);
  if (!menu) return base::err(menu.error());
  // A plain menu item is stored as the same resource type as a menu, so the lookup alone cannot
  // tell them apart.
  if (!(*menu)->has_items())
    return base::err("menu item `" + (*menu)->id() + "` is not a menu or submenu");
  return std::shared_ptr<ExportedMenu>(std::make_shared<ModelMenu>(invoke.app().core(), *menu));
}

}  // namespace framework

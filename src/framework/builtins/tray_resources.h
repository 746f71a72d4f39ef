#pragma once

// The image and menu resources a tray icon shows, by the optional resource
// id arguments that name them, in the forms the tray needs.

#include <memory>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "framework/image.h"
#include "framework/tray/exported_menu.h"

namespace framework {

class Invoke;

// The image whose id is the argument `key`; null when the argument is
// absent or null. Fails with the argument reader's or the resource table's
// error.
base::Result<std::shared_ptr<Image>> optional_image(const Invoke& invoke, std::string_view key);
// A new view of the menu whose id is the argument `key` (one view per user);
// null when the argument is absent or null.
base::Result<std::shared_ptr<ExportedMenu>> optional_exported_menu(const Invoke& invoke, std::string_view key);

}  // namespace framework

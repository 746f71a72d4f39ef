#include "framework/builtins/tray_resources.h"

#include <string>

#include "framework/invoke.h"

namespace framework {

base::Result<ImagePixels> image_pixels(const Invoke&, uint64_t rid) {
  return base::err("resource id " + std::to_string(rid) + " is not an open image");
}

base::Result<std::shared_ptr<MenuView>> menu_view(const Invoke&, uint64_t rid) {
  return base::err("resource id " + std::to_string(rid) + " is not an open menu");
}

}  // namespace framework

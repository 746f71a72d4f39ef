#pragma once

// The image and menu resources a tray icon shows, in the forms the tray
// needs: raw RGBA pixels, and a MenuView over the menu model.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/result.h"
#include "framework/tray/menu_view.h"

namespace framework {

class Invoke;

struct ImagePixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;
};

// The pixels of the image resource `rid`; fails when `rid` is no open image.
base::Result<ImagePixels> image_pixels(const Invoke& invoke, uint64_t rid);
// A new view of the menu resource `rid` (one per user of the view); fails
// when `rid` is no open menu.
base::Result<std::shared_ptr<MenuView>> menu_view(const Invoke& invoke, uint64_t rid);

}  // namespace framework

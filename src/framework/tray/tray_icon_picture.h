#pragma once

// A tray icon's picture in the two forms hosts read: ARGB32 pixels for the
// IconPixmap property and a PNG file for hosts that read only icon names.
// Pictures larger than kMaxTrayIconSide on a side are scaled down to fit
// (keeping their aspect), so no host is sent more than a tray can show.

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"
#include "framework/tray/status_notifier_item.h"

namespace framework {

inline constexpr uint32_t kMaxTrayIconSide = 256;

struct TrayIconImage {
  TrayPixmap pixmap;
  std::vector<uint8_t> png;
};

// From raw, non-premultiplied RGBA pixels, `width` x `height` of them.
// Fails when the byte count does not match or a side is 0.
base::Result<TrayIconImage> tray_icon_image(uint32_t width, uint32_t height,
                                            std::span<const uint8_t> rgba);

}  // namespace framework

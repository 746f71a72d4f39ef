#include "manifest/window_icon.h"

#include <string>

#include "base/fatal.h"
#include "manifest/embedded_data.h"

namespace manifest {

framework::Icon default_window_icon() {
  constexpr size_t expected = size_t{kWindowIconSide} * kWindowIconSide * 4;
  if (embedded::window_icon_rgba_size != expected) {
    base::fatal("built-in window icon has " + std::to_string(embedded::window_icon_rgba_size) +
                " bytes, expected " + std::to_string(expected));
  }
  return framework::Icon{
      .rgba = {embedded::window_icon_rgba, embedded::window_icon_rgba_size},
      .width = kWindowIconSide,
      .height = kWindowIconSide,
  };
}

}  // namespace manifest

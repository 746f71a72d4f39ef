#pragma once

#include "framework/app_context.h"

namespace manifest {

inline constexpr uint32_t kWindowIconSide = 32;

// The default window icon: the built-in 32 x 32 RGBA pixels, referred to, not
// copied. A built-in image of any other size is a build fault and aborts.
framework::Icon default_window_icon();

}  // namespace manifest

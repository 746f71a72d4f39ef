#pragma once

// What `tovri_window_ctl` does to the calling window, decided before any
// window operation runs.

#include <optional>
#include <string_view>

#include "base/result.h"
#include "framework/window_options.h"
#include "shell/size_clamp.h"

namespace shell {

enum class WindowOp { Size, Close, Front, Framed, Frameless, Maximize, Fullscreen };

inline constexpr char kUnknownWindowOp[] = "tovri_window_ctl: unknown op";

// The limits of "size": 1280 x 800 when not given, 320 x 240 to 7680 x 4320.
inline constexpr SizeLimits kWindowCtlSizeLimits{{1280, 800}, {320, 240}, {7680, 4320}};

// `op` by exact, case-sensitive match of "size", "close", "front", "framed",
// "frameless", "maximize" or "fullscreen"; else "tovri_window_ctl: unknown op".
base::Result<WindowOp> parse_window_op(std::string_view op);

// The inner size that "size" asks for.
framework::LogicalSize window_ctl_size(std::optional<double> width, std::optional<double> height);

}  // namespace shell

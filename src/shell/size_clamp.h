#pragma once

// The inner size that a page asks of a window, brought within fixed limits.

#include <optional>

#include "framework/window_options.h"

namespace shell {

struct SizeLimits {
  framework::LogicalSize fallback;  // used for a side that is not given
  framework::LogicalSize lowest;
  framework::LogicalSize highest;
};

// Each side: the given value or the fallback, then the smaller of `highest`
// and the larger of `lowest` and it. Fractions pass unrounded; a NaN gives
// the lowest value and an infinity the nearest limit.
framework::LogicalSize clamp_inner_size(std::optional<double> width, std::optional<double> height,
                                        const SizeLimits& limits);

}  // namespace shell

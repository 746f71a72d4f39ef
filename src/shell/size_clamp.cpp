#include "shell/size_clamp.h"

#include <algorithm>

namespace shell {

namespace {

double clamp_side(std::optional<double> given, double fallback, double lowest, double highest) {
  // std::max(lowest, NaN) keeps `lowest`, so a NaN never reaches a window.
  return std::min(highest, std::max(lowest, given.value_or(fallback)));
}

}  // namespace

framework::LogicalSize clamp_inner_size(std::optional<double> width, std::optional<double> height,
                                        const SizeLimits& limits) {
  return {clamp_side(width, limits.fallback.width, limits.lowest.width, limits.highest.width),
          clamp_side(height, limits.fallback.height, limits.lowest.height, limits.highest.height)};
}

}  // namespace shell

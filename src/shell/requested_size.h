#pragma once

// The size that a page's command asks of a window, as given, before any
// limits are applied.

#include <optional>

#include "base/result.h"
#include "framework/invoke.h"

namespace shell {

// Each side is nullopt when the page leaves it out or passes null.
struct RequestedSize {
  std::optional<double> width;
  std::optional<double> height;
};

// Reads the optional number arguments "width" and then "height". Fails with
// the argument reader's answer for the first of them that is not a number.
base::Result<RequestedSize> read_requested_size(const framework::Invoke& invoke);

}  // namespace shell

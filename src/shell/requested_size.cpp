#include "shell/requested_size.h"

namespace shell {

base::Result<RequestedSize> read_requested_size(const framework::Invoke& invoke) {
  auto width = invoke.arg<std::optional<double>>("width");
  if (!width) return base::err(width.error());
  auto height = invoke.arg<std::optional<double>>("height");
  if (!height) return base::err(height.error());
  return RequestedSize{*width, *height};
}

}  // namespace shell

#include "shell/window_ctl_rules.h"

#include <utility>

namespace shell {

base::Result<WindowOp> parse_window_op(std::string_view op) {
  static constexpr std::pair<std::string_view, WindowOp> kOps[] = {
      {"size", WindowOp::Size},         {"close", WindowOp::Close},
      {"front", WindowOp::Front},       {"framed", WindowOp::Framed},
      {"frameless", WindowOp::Frameless}, {"maximize", WindowOp::Maximize},
      {"fullscreen", WindowOp::Fullscreen},
  };
  for (const auto& [name, value] : kOps) {
    if (op == name) return value;
  }
  return base::err(kUnknownWindowOp);
}

framework::LogicalSize window_ctl_size(std::optional<double> width, std::optional<double> height) {
  return clamp_inner_size(width, height, kWindowCtlSizeLimits);
}

}  // namespace shell

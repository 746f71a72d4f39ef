#include "shell/window_ctl.h"

#include <optional>
#include <string>

#include "framework/invoke.h"
#include "framework/window.h"
#include "shell/requested_size.h"
#include "shell/window_ctl_rules.h"

namespace shell {

namespace {

base::Result<void> apply(framework::Window& window, WindowOp op, framework::LogicalSize size) {
  switch (op) {
    case WindowOp::Size: {
      (void)window.set_fullscreen(framework::Toggle::Off);
      (void)window.unmaximize();
      base::Result<void> resized = window.set_inner_size(size);
      if (resized.ok()) (void)window.center();
      return resized;
    }
    case WindowOp::Close:
      return window.close();
    case WindowOp::Front:
      (void)window.show();
      return window.set_focus();
    case WindowOp::Framed:
      return window.set_decorations(framework::Toggle::On);
    case WindowOp::Frameless:
      return window.set_decorations(framework::Toggle::Off);
    case WindowOp::Maximize:
      return window.maximize();
    case WindowOp::Fullscreen:
      return window.set_fullscreen(framework::Toggle::On);
  }
  return {};
}

}  // namespace

base::Result<nlohmann::json> tovri_window_ctl(const framework::Invoke& invoke) {
  framework::Window window = invoke.window();
  auto op = invoke.arg<std::string>("op");
  if (!op) return base::err(op.error());
  auto size = read_requested_size(invoke);
  if (!size) return base::err(size.error());

  base::Result<WindowOp> parsed = parse_window_op(*op);
  if (!parsed) return base::err(parsed.error());
  base::Result<void> done = apply(window, *parsed, window_ctl_size(size->width, size->height));
  if (!done) return base::err(done.error());
  return nlohmann::json(nullptr);
}

}  // namespace shell

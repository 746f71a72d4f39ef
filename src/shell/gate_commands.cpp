#include "shell/gate_commands.h"

#include "framework/window.h"
#include "shell/own_page.h"

namespace shell {

base::Result<nlohmann::json> tovri_gate_open(framework::Window window) {
  if (!is_own_page(window)) return base::err(kGateNotOwnPage);
  base::Result<void> shown = window.show();
  if (!shown) return base::err(shown.error());
  return nlohmann::json(nullptr);
}

base::Result<nlohmann::json> tovri_app_ready(const framework::Window& window) {
  if (!is_own_page(window)) return base::err(kReadyNotOwnPage);
  return nlohmann::json(nullptr);
}

}  // namespace shell

#include "shell/panel_windows.h"

#include <optional>
#include <string>

#include "framework/application.h"
#include "framework/invoke.h"
#include "framework/window.h"
#include "shell/init_script.h"
#include "shell/panel_window_rules.h"
#include "shell/requested_size.h"

namespace shell {

base::Result<nlohmann::json> tovri_open_window(const framework::Invoke& invoke) {
  framework::Application app = invoke.app();
  auto url = invoke.arg<std::string>("url");
  if (!url) return base::err(url.error());
  auto size = read_requested_size(invoke);
  if (!size) return base::err(size.error());
  auto label = invoke.arg<std::optional<std::string>>("label");
  if (!label) return base::err(label.error());
  auto title = invoke.arg<std::optional<std::string>>("title");
  if (!title) return base::err(title.error());

  base::Result<PanelTarget> target = panel_window_target(*url);
  if (!target) return base::err(target.error());
  const std::string window_label = panel_window_label(*label);

  if (std::optional<framework::Window> existing = app.window(window_label)) {
    (void)existing->show();
    (void)existing->set_focus();
    return nlohmann::json(nullptr);
  }

  framework::WindowOptions options;
  options.label = window_label;
  options.address = framework::ExternalUrl{target->target.href()};
  options.title = title_or_default(*title);
  options.inner_size = panel_window_size(size->width, size->height);
  options.focus = true;
  options.initialization_scripts = {panel_window_init_script(target->panel.href())};
  base::Result<framework::Window> created = app.create_window(std::move(options));
  if (!created) return base::err(created.error());
  (void)created->set_focus();
  return nlohmann::json(nullptr);
}

}  // namespace shell

/*
 * Routes a command named "group.name" to the function of its group, found in a fixed table. The
 * check for a built-in name and the actual run share one lookup, so they agree on which commands
 * belong here.
 */
#include "framework/builtins/builtins.h"

#include "framework/builtins/builtin_image.h"
#include "framework/builtins/builtin_menu.h"
#include "framework/invoke.h"

namespace framework {

namespace {

struct Group {
  std::string_view name;
  bool (*run)(Invoke&, std::string_view);
};

constexpr Group kGroups[] = {
    {"app", app_command},         {"event", event_command},
    {"image", image_command},     {"menu", menu_command},
    {"path", path_command},       {"resources", resources_command},
    {"tray", tray_command},       {"webview", webview_command},
    {"window", window_command},
};

// Splits at the first dot: "window.inner_size" finds the window group and sets name to
// "inner_size". The name is a view into command, valid only as long as that text, and is left
// alone when nothing matches.
const Group* group_of(std::string_view command, std::string_view& name) {
  auto dot = command.find('.');
  if (dot == std::string_view::npos) return nullptr;
  for (const Group& group : kGroups) {
    if (command.substr(0, dot) == group.name) {
      name = command.substr(dot + 1);
      return &group;
    }
  }
  return nullptr;
}

}  // namespace

bool is_builtin_command(std::string_view command) {
  std::string_view name;
  return group_of(command, name) != nullptr;
}

bool run_builtin_command(Invoke& invoke) {
  std::string_view name;
  const Group* group = group_of(invoke.command(), name);
  if (!group || !group->run) return false;
  return group->run(invoke, name);
}

}  // namespace framework

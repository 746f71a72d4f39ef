/*
 * Answers the path commands by reading their arguments and handing them to the matching path_ops
 * function. Two commands also depend on the process: `resolve` on its working directory,
 * `resolve_directory` on the user directories found in the environment. A bad argument is rejected
 * and counts as handled; false is returned only for an unknown name.
 */
#include <unistd.h>

#include <climits>

#include "framework/base_directory.h"
#include "framework/builtins/builtins.h"
#include "framework/invoke.h"
#include "framework/path_ops.h"

namespace framework {

namespace {

// The value is read as plain JSON and converted here, so an element that is not a string throws
// inside the try and becomes an ordinary argument error.
base::Result<std::vector<std::string>> string_list(const Invoke& invoke, std::string_view key) {
  auto value = invoke.arg<nlohmann::json>(key);
  if (!value) return base::err(value.error());
  try {
    return value->get<std::vector<std::string>>();
  } catch (const nlohmann::json::exception& error) {
    return base::err("invalid args `" + std::string(key) + "` for command `" + invoke.command() +
                     "`: " + error.what());
  }
}

// getcwd fails when, for example, the directory has been deleted; "/" then still gives resolve an
// absolute starting point.
std::string current_directory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : "/";
}

}  // namespace

bool path_command(Invoke& invoke, std::string_view name) {
  if (name == "join" || name == "resolve") {
    auto paths = string_list(invoke, "paths");
    if (!paths) return invoke.reject(paths.error()), true;
    if (name == "join") return invoke.resolve(path_ops::join(*paths)), true;
    return invoke.resolve(path_ops::resolve(*paths, current_directory())), true;
  }
  if (name == "resolve_directory") {
    auto directory = invoke.arg<std::string>("directory");
    if (!directory) return invoke.reject(directory.error()), true;
    auto path = invoke.arg<std::optional<std::string>>("path");
    if (!path) return invoke.reject(path.error()), true;
    auto base = base_directory(*directory, UserDirs::from_environment(),
                               invoke.app().context().config.identifier);
    if (!base) return invoke.reject("unknown path"), true;
    // An empty `path` is treated like an absent one: the answer is the base directory itself.
    if (*path && !(*path)->empty()) return invoke.resolve(path_ops::join({*base, **path})), true;
    return invoke.resolve(*base), true;
  }

  // Read early for the commands below, but its error is reported only once a name has matched, so
  // an unknown name still returns false.
  auto path = invoke.arg<std::string>("path");
  if (name == "basename") {
    if (!path) return invoke.reject(path.error()), true;
    auto ext = invoke.arg<std::optional<std::string>>("ext");
    if (!ext) return invoke.reject(ext.error()), true;
    if (*ext) return invoke.resolve(path_ops::basename(*path, **ext)), true;
    return invoke.resolve(path_ops::basename(*path)), true;
  }
  using Op = std::string (*)(std::string_view);
  Op op = name == "dirname" ? &path_ops::dirname
          : name == "extname" ? &path_ops::extname
          : name == "normalize" ? &path_ops::normalize
                                : nullptr;
  if (op) {
    if (!path) return invoke.reject(path.error()), true;
    return invoke.resolve(op(*path)), true;
  }
  if (name == "is_absolute") {
    if (!path) return invoke.reject(path.error()), true;
    return invoke.resolve(path_ops::is_absolute(*path)), true;
  }
  return false;
}

}  // namespace framework

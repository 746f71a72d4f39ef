#include "framework/builtins/builtins.h"
#include "framework/invoke.h"

namespace framework {

namespace {
// The version of this framework, as app.framework_version reports it.
constexpr char kFrameworkVersion[] = "1.0.0";
}  // namespace

bool app_command(Invoke& invoke, std::string_view name) {
  const AppContext& context = invoke.app().context();
  if (name == "name") return invoke.resolve(context.package.name), true;
  if (name == "version") return invoke.resolve(context.config.version), true;
  if (name == "identifier") return invoke.resolve(context.config.identifier), true;
  // The program runs unpackaged as far as the framework can tell.
  if (name == "bundle_type") return invoke.resolve(nullptr), true;
  if (name == "framework_version") return invoke.resolve(kFrameworkVersion), true;
  if (name == "supports_multiple_windows") return invoke.resolve(true), true;
  if (name == "register_listener" || name == "remove_listener") {
    // No application-level events exist on this desktop; listeners are
    // accepted, checked and never called.
    auto event = invoke.arg<std::string>("event");
    if (!event) return invoke.reject(event.error()), true;
    auto handler = invoke.arg<int64_t>("handler");
    if (!handler) return invoke.reject(handler.error()), true;
    return invoke.resolve(nullptr), true;
  }
  return false;
}

}  // namespace framework

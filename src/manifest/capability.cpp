#include "manifest/capability.h"

#include "base/settings.h"
#include "manifest/app_commands.h"
#include "manifest/builtin_commands.h"
#include "manifest/command_permission.h"

namespace manifest {

Capability build_capability() {
  Capability capability;
  capability.identifier = "default";
  capability.local = true;
  capability.windows = {"main", "tovri-vardel-*", "private-*"};
  capability.remote_origins = {
      base::settings::kBaseUrl,
      base::settings::kSisterOrigin,
      std::string("https://*.") + base::settings::kPlatformDomain,
  };
  for (std::string_view command : kAppCommands) {
    capability.permissions.push_back(permission_identifier("allow-", command));
  }
  for (const BuiltinGroup& group : builtin_groups()) {
    capability.permissions.push_back(std::string(group.name) + ":default");
  }
  return capability;
}

}  // namespace manifest

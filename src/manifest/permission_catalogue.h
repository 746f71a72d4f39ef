#pragma once

#include <string_view>

#include "manifest/command_permission.h"

namespace manifest {

// The key of the framework's core manifest, whose default set lists the
// nine groups' default sets.
inline constexpr std::string_view kCoreManifestKey = "core";

// The catalogue of 11 manifests: the application's own (under
// kAppManifestKey), the framework's core, and one per built-in group (keyed by
// the group's name) declaring "allow-" and "deny-" for each of its commands
// and a default set of the "allow-" permissions of its default commands.
PermissionCatalogue build_permission_catalogue();

}  // namespace manifest

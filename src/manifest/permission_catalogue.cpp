#include "manifest/permission_catalogue.h"

#include "manifest/app_commands.h"
#include "manifest/builtin_commands.h"

namespace manifest {
namespace {

void declare(PermissionManifest& manifest, std::string_view group, std::string_view command) {
  const std::string full_name = builtin_command_name(group, command);
  std::string allow = permission_identifier("allow-", command);
  std::string deny = permission_identifier("deny-", command);
  manifest.permissions.emplace(allow, allow_permission(allow, full_name));
  manifest.permissions.emplace(deny, deny_permission(deny, full_name));
}

PermissionManifest build_group_manifest(const BuiltinGroup& group) {
  PermissionManifest manifest;
  PermissionSet default_set;
  default_set.identifier = "default";
  for (std::string_view command : group.default_commands) {
    declare(manifest, group.name, command);
    default_set.permissions.push_back(permission_identifier("allow-", command));
  }
  for (std::string_view command : group.other_commands) declare(manifest, group.name, command);
  manifest.default_set = std::move(default_set);
  return manifest;
}

PermissionManifest build_core_manifest() {
  PermissionManifest manifest;
  PermissionSet default_set;
  default_set.identifier = "default";
  for (const BuiltinGroup& group : builtin_groups()) {
    default_set.permissions.push_back(std::string(group.name) + ":default");
  }
  manifest.default_set = std::move(default_set);
  return manifest;
}

}  // namespace

PermissionCatalogue build_permission_catalogue() {
  PermissionCatalogue catalogue;
  catalogue.emplace(kAppManifestKey, build_app_manifest());
  catalogue.emplace(kCoreManifestKey, build_core_manifest());
  for (const BuiltinGroup& group : builtin_groups()) {
    catalogue.emplace(group.name, build_group_manifest(group));
  }
  return catalogue;
}

}  // namespace manifest

#include "manifest/app_commands.h"

namespace manifest {

std::vector<CommandPermission> app_permissions() {
  std::vector<CommandPermission> records;
  records.reserve(kAppCommands.size() * 2);
  for (std::string_view command : kAppCommands) {
    records.push_back(allow_permission(permission_identifier("allow-", command), command));
  }
  for (std::string_view command : kAppCommands) {
    records.push_back(deny_permission(permission_identifier("deny-", command), command));
  }
  return records;
}

PermissionManifest build_app_manifest() {
  PermissionManifest manifest;
  for (CommandPermission& record : app_permissions()) {
    std::string key = record.identifier;
    manifest.permissions.emplace(std::move(key), std::move(record));
  }
  return manifest;
}

}  // namespace manifest

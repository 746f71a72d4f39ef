#pragma once

// The permission catalogue as data: permissions that allow or deny commands,
// named sets of permissions, and the manifests that declare them.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace manifest {

// Scope values a permission may carry; none of ours does.
struct PermissionScope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

// One permission: "allow-<command>" names its command in `allow`,
// "deny-<command>" in `deny`, with "_" written "-" in the identifier.
struct CommandPermission {
  std::string identifier;
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  std::optional<std::string> description;
  std::optional<PermissionScope> scope;
  std::optional<std::vector<std::string>> platforms;  // absent: every platform
  std::optional<uint32_t> version;
};

// A named list of permission references. A reference is an identifier of the
// same manifest, or "<manifest key>:<identifier>" for another manifest's
// permission or set ("<key>:default" is that manifest's default set).
struct PermissionSet {
  std::string identifier;
  std::vector<std::string> permissions;
};

struct PermissionManifest {
  std::optional<PermissionSet> default_set;
  std::map<std::string, CommandPermission> permissions;  // by identifier
  std::map<std::string, PermissionSet> permission_sets;  // by identifier
  std::optional<nlohmann::json> global_scope_schema;
};

// Manifests by key: the application's own and the framework's.
using PermissionCatalogue = std::map<std::string, PermissionManifest>;

// The identifier of a permission for `command`: `prefix` ("allow-" or
// "deny-") followed by the command name with every "_" turned into "-".
std::string permission_identifier(std::string_view prefix, std::string_view command);

// A record that allows, or denies, exactly `command`; every optional field is
// absent.
CommandPermission allow_permission(std::string identifier, std::string_view command);
CommandPermission deny_permission(std::string identifier, std::string_view command);

}  // namespace manifest

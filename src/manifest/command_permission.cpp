#include "manifest/command_permission.h"

namespace manifest {

std::string permission_identifier(std::string_view prefix, std::string_view command) {
  std::string identifier(prefix);
  for (char c : command) identifier += c == '_' ? '-' : c;
  return identifier;
}

CommandPermission allow_permission(std::string identifier, std::string_view command) {
  CommandPermission permission;
  permission.identifier = std::move(identifier);
  permission.allow.emplace_back(command);
  return permission;
}

CommandPermission deny_permission(std::string identifier, std::string_view command) {
  CommandPermission permission;
  permission.identifier = std::move(identifier);
  permission.deny.emplace_back(command);
  return permission;
}

}  // namespace manifest

#pragma once

// The framework's groups of built-in commands as the permission catalogue
// knows them. A built-in command is addressed as "<group>.<name>".

#include <span>
#include <string>
#include <string_view>

namespace manifest {

struct BuiltinGroup {
  std::string_view name;
  // The commands of the group's default set, which the capability grants.
  std::span<const std::string_view> default_commands;
  // The group's other commands: declared, never granted.
  std::span<const std::string_view> other_commands;
};

// The nine groups, in the order the core default set lists them.
std::span<const BuiltinGroup> builtin_groups();

// "<group>.<command>".
std::string builtin_command_name(std::string_view group, std::string_view command);

}  // namespace manifest

#pragma once

// The command-line test of the program file: which sign-in mode, if any,
// the arguments select.

#include <optional>
#include <string>
#include <vector>

namespace shell {

enum class CliMode { SigninState, Signout };

// The command-line mode that `args` (the program name included) select:
// "--tovri-signin-state" wins over "--tovri-signout"; each matches only as a
// whole argument. nullopt when neither is present.
std::optional<CliMode> find_cli_mode(const std::vector<std::string>& args);

}  // namespace shell

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell {

enum class CliMode { SigninState, Signout };

// The command-line mode that `args` (the program name included) select:
// "--tovri-signin-state" wins over "--tovri-signout"; each matches only as a
// whole argument. nullopt when neither is present.
std::optional<CliMode> find_cli_mode(const std::vector<std::string>& args);

// Runs `mode` on the shared store of signin_dir: writes its one line and
// returns the process exit status (0, or 2 for a failed sign-out). Touches
// no display and consults no feature switch.
int run_cli_mode(CliMode mode);

}  // namespace shell

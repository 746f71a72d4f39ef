#include "shell/cli_flags.h"

#include <algorithm>

namespace shell {

namespace {

bool has_arg(const std::vector<std::string>& args, const char* flag) {
  return std::find(args.begin(), args.end(), flag) != args.end();
}

}  // namespace

std::optional<CliMode> find_cli_mode(const std::vector<std::string>& args) {
  if (has_arg(args, "--tovri-signin-state")) return CliMode::SigninState;
  if (has_arg(args, "--tovri-signout")) return CliMode::Signout;
  return std::nullopt;
}

}  // namespace shell

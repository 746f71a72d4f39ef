#pragma once

#include "shell/cli_flags.h"

namespace shell {

// Runs `mode` on the shared store of signin_dir: writes its one line and
// returns the process exit status (0, or 2 for a failed sign-out). Touches
// no display and consults no feature switch.
int run_cli_mode(CliMode mode);

}  // namespace shell

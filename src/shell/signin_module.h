#pragma once

// The command-line sign-in modes live in a module of their own, so that the
// program file loads none of their libraries (HTTP, vault, Unicode) on a
// desktop start.

#include "shell/cli_flags.h"

namespace shell {

// The module's one entry point, a C symbol: runs the mode and returns the
// process exit status.
inline constexpr char kSigninEntrySymbol[] = "tovri_merovane_signin_mode";
using SigninEntry = int (*)(int mode);

// Loads the sign-in module installed with this program (found next to the
// program's own file) and runs `mode`; exits with the mode's status. Aborts
// with "error while running tovri sign-in mode: {}" when the module cannot
// be loaded.
[[noreturn]] void run_signin_module(CliMode mode);

}  // namespace shell

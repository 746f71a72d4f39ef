/*
 * Resolves the sign-in module's entry symbol, calls it with the mode, and ends the process with
 * its status.
 */
#include "shell/signin_module.h"

#include <cstdlib>

#include "shell/program_module.h"

namespace shell {

void run_signin_module(CliMode mode) {
  auto entry = reinterpret_cast<SigninEntry>(load_module_entry(
      TOVRI_SIGNIN_MODULE_PATH, kSigninEntrySymbol, "error while running tovri sign-in mode: "));
  std::exit(entry(static_cast<int>(mode)));
}

}  // namespace shell

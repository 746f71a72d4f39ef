// The entry point of the sign-in module, looked up by the program under the
// name kSigninEntrySymbol.
#include "shell/cli_modes.h"
#include "shell/signin_module.h"

extern "C" __attribute__((visibility("default"))) int tovri_merovane_signin_mode(int mode) {
  return shell::run_cli_mode(static_cast<shell::CliMode>(mode));
}

#include "shell/shell_main.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/cli_flags.h"
#include "shell/desktop_module.h"
#include "shell/display_workarounds.h"
#include "shell/signin_module.h"

namespace shell {

void shell_main(int argc, char** argv) {
  // The command-line modes run before anything touches the environment or
  // the display, and without loading the window libraries at all.
  {
    std::vector<std::string> args(argv, argv + argc);
    if (std::optional<CliMode> mode = find_cli_mode(args)) run_signin_module(*mode);
  }
  // Before the module is loaded: WebKit starts a thread as it loads.
  apply_display_workarounds();
  run_desktop_module(argc, argv);
}

}  // namespace shell

#include <cstdio>
#include <string>
#include <vector>

#include "shell/cli_modes.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  // The command-line modes run before anything touches the display.
  if (auto mode = shell::find_cli_mode(args)) return shell::run_cli_mode(*mode);

  std::fputs("tovri-merovane: the desktop start is not built yet\n", stderr);
  return 1;
}

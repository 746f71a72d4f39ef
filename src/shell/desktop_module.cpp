#include "shell/desktop_module.h"

#include <cstdlib>

#include "shell/program_module.h"

namespace shell {

void run_desktop_module(int argc, char** argv) {
  auto entry = reinterpret_cast<DesktopEntry>(load_module_entry(
      TOVRI_DESKTOP_MODULE_PATH, kDesktopEntrySymbol, "error while running tovri desktop shell: "));
  std::exit(entry(argc, argv));
}

}  // namespace shell

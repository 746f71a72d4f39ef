// The entry point of the desktop module, looked up by the program under the
// name kDesktopEntrySymbol.
#include "shell/desktop_module.h"
#include "shell/desktop_start.h"

extern "C" __attribute__((visibility("default"))) int tovri_merovane_desktop_start(int argc,
                                                                                    char** argv) {
  shell::desktop_start(argc, argv);
}


#pragma once

// The desktop part of the program lives in a module of its own, loaded only
// for a desktop start: the window libraries take far longer to load than a
// command-line mode takes to run.

namespace shell {

// The module's one entry point, a C symbol; it does not return.
inline constexpr char kDesktopEntrySymbol[] = "tovri_merovane_desktop_start";
using DesktopEntry = int (*)(int argc, char** argv);

// Loads the desktop module installed with this program (see
// load_module_entry) and runs its entry.
// Aborts with "error while running tovri desktop shell: {}" when the module
// cannot be loaded.
[[noreturn]] void run_desktop_module(int argc, char** argv);

}  // namespace shell

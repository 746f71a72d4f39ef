#pragma once

// The program file links nothing but the C++ runtime: each of its two parts,
// the desktop and the command-line sign-in modes, is a module installed
// beside it and loaded only when it runs. A library linked into the program
// file would be loaded on every start and would lengthen every symbol
// lookup of the window libraries that the desktop module loads.

#include <string>

namespace shell {

// The entry point `symbol` of the module installed at `module_path`,
// relative to the program's own file (found through /proc/self/exe, never
// through the environment). Loads the module bound lazily, as the program's
// own libraries are. Aborts with `failure` followed by the reason when the
// module or its entry point cannot be found.
void* load_module_entry(const char* module_path, const char* symbol, const std::string& failure);

}  // namespace shell

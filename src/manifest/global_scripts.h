#pragma once

#include <string_view>
#include <vector>

namespace manifest {

// The scripts that the framework injects into every web view at document
// start: exactly one, the framework's global page API. The texts are built
// into the program and referred to, not copied.
std::vector<std::string_view> global_scripts();

}  // namespace manifest

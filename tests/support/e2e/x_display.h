#pragma once

#include <string>

namespace e2e {

// What a short command (xprop, xdotool, ...) writes on standard output, or ""
// when it cannot be run; its standard error is dropped.
std::string output_of(const std::string& command);

// Whether the window manager of the test's X server has come up.
bool window_manager_ready();

}  // namespace e2e

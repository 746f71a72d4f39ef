#pragma once

#include <string_view>

namespace base {

// Writes `message` and a line feed to standard error and aborts the process.
// For broken invariants and start-up faults that leave nothing to run.
[[noreturn]] void fatal(std::string_view message);

}  // namespace base

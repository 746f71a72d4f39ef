#pragma once

// Child processes of the page commands, started through GLib with the
// program looked up on the search path and standard input inherited. The
// commands choose per process whether its output is kept.

#include <string>
#include <vector>

#include "base/result.h"

namespace shell {

enum class ChildOutput {
  Inherit,  // standard output and error are this process's own
  Discard,  // both go to the null device
};

// Runs `argv` and waits for it to end. True only when it could be started
// and exited normally with status 0; every other outcome (no such program, a
// non-zero status, a signal) is false, with no error kept.
bool run_and_wait(const std::vector<std::string>& argv, ChildOutput output);

// Starts `argv` and returns without waiting; the child is reaped by the main
// loop once it ends, and no handle of it is kept. Fails with the system's
// description when it cannot be started, including an argument that holds a
// NUL character, which no process can receive.
base::Result<void> start_detached(const std::vector<std::string>& argv, ChildOutput output);

}  // namespace shell

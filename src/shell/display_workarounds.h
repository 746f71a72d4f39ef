#pragma once

// The environment the web view needs, prepared by the program itself before
// it loads the desktop module: loading WebKit starts threads, and the
// environment may be written only while the process has one thread.

#include <vector>

#include "shell/env_reader.h"

namespace shell {

// The two variables that turn off the web view's display paths that fail on
// many desktops, in the order in which start-up sets them.
inline constexpr const char* kDisplayVariables[] = {
    "WEBKIT_DISABLE_DMABUF_RENDERER",
    "WEBKIT_DISABLE_COMPOSITING_MODE",
};

// Sets the variable `name` of this process to "1", replacing any value. A
// name that the C library refuses (empty, or holding "=") leaves the
// environment as it was. Not thread-safe: call while the process has one
// thread.
void set_env_flag(const char* name);

// The display variables that are absent, in kDisplayVariables order. A
// variable that is present keeps its value whatever it is, empty or not
// valid UTF-8 included.
std::vector<const char*> missing_display_variables(const EnvReader& read_env);

// Sets every absent display variable to "1". Same thread rule as set_env_flag.
void apply_display_workarounds();

}  // namespace shell

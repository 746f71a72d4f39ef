#pragma once

// Creates the GTK window and its web view on the GUI thread, with the
// command channel, the global page scripts and the window's initialization
// scripts, and enters it in the application's window registry. Internal.

#include <memory>

#include "base/result.h"
#include "framework/window_options.h"

namespace framework {

struct AppCore;
struct WindowCore;

// Fails, creating nothing, when the label is invalid or taken.
base::Result<std::shared_ptr<WindowCore>> build_window(AppCore& app, WindowOptions options);

// Whether `label` may name a window: non-empty ASCII letters, digits, "-",
// "/", ":" and "_".
bool is_valid_label(std::string_view label);

}  // namespace framework

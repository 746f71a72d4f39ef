#pragma once

// `tovri_open_window`: a page opens a further window on the panel host, or
// brings back the one that already has the label it names.

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace framework {
class Invoke;
}

namespace shell {

// Reads `url`, `width`, `height`, `label` and `title`, then:
// - refuses an address that is not https on the panel host ("tovri_open_window:
//   no panel address", "... bad address", "... foreign host refused"),
//   before the label is looked at;
// - shows and focuses a live window with the filtered label, leaving its
//   page, title and size alone;
// - otherwise creates a window there with the panel-window page scripts,
//   focused, and answers the framework's error text when creation fails
//   (nothing is left behind then).
// Answers null when a window was reused or opened. Runs as an async task;
// showing and focusing never fail the command.
base::Result<nlohmann::json> tovri_open_window(const framework::Invoke& invoke);

}  // namespace shell

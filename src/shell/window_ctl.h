#pragma once

// `tovri_window_ctl`: a page changes the window that shows it, and no other.

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace framework {
class Invoke;
}

namespace shell {

// Reads `op`, `width` and `height` (all three, whatever the operation) and
// then acts on the calling window. Answers null, the argument error of a
// missing or mistyped argument (nothing is changed then), "tovri_window_ctl:
// unknown op", or the framework's error text of the one operation whose
// outcome the reply reports; the preparatory steps of "size", its centring
// and the showing in "front" never fail the command. Runs as an async task:
// each window operation is handed to the GUI thread without waiting for its
// visible effect.
base::Result<nlohmann::json> tovri_window_ctl(const framework::Invoke& invoke);

}  // namespace shell

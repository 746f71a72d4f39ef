#pragma once

// The small commands by which the panel page tells the shell that it is ready
// to be seen. Each answers null, or its failure text, and changes nothing when
// the caller is not the application's own page (see own_page.h).

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace framework {
class Window;
}

namespace shell {

inline constexpr char kGateNotOwnPage[] = "gate: not the application's own page";
inline constexpr char kReadyNotOwnPage[] = "ready: not the application's own page";

// tovri_gate_open and tovri_gate_show: shows the calling window. Fails with
// kGateNotOwnPage, or with the framework's error when showing fails.
base::Result<nlohmann::json> tovri_gate_open(framework::Window window);

// tovri_app_ready: only tells the page whether it is the application's own
// page; fails with kReadyNotOwnPage when it is not.
base::Result<nlohmann::json> tovri_app_ready(const framework::Window& window);

}  // namespace shell

#pragma once

// Pops a menu up over a window's web view. GUI thread.

#include <memory>
#include <optional>
#include <utility>

#include "base/result.h"

namespace framework {

struct AppCore;
struct WindowCore;
class MenuItem;

// At `at` (logical pixels from the web view's top left corner), or at the
// pointer when not given. The popup goes away when it closes, after the
// picked item was activated.
base::Result<void> popup_menu(AppCore& app, WindowCore& window, std::shared_ptr<MenuItem> menu,
                              std::optional<std::pair<double, double>> at);

}  // namespace framework

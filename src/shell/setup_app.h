#pragma once

// The setup step: what the application does once its event loop runs. It
// registers the update slot, lets the start-time hand-off choose the first
// address, and opens the main window with its page script, its media
// settings and its permission policy.

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "framework/application.h"
#include "framework/window_options.h"
#include "shell/update_rules.h"

namespace shell {

// What start-up hands the setup step: the window title and start_address,
// which lives until the process ends.
struct SetupState {
  std::string title;
  std::string_view start_address;
};

inline constexpr framework::LogicalSize kMainWindowSize{1280, 800};
inline constexpr framework::LogicalSize kMainWindowMinSize{480, 360};

// The framework's state store needs a movable value and UpdateSlot holds a
// mutex, so the slot is registered behind a shared pointer.
using UpdateSlotHandle = std::shared_ptr<UpdateSlot>;

// The update slot registered by setup_app, or the framework's error when
// none is registered.
base::Result<UpdateSlot*> update_slot(const framework::Application& app);

// The main window's first address: the hand-off address when shared sign-in
// is on and the hand-off succeeds, otherwise a copy of `start_address`.
// Writes the hand-off's log line, or "start: off" when shared sign-in is off.
std::string first_address(std::string_view start_address);

// What the main window opens for `address`: the address itself when it
// parses with the scheme "http" or "https", else the local page "index.html".
// An address whose text begins with "http" and does not parse at all is a
// broken start-up invariant: "invalid start address: " and the parser's error
// (never the address) go to standard error and the process aborts.
framework::PageAddress page_address_for(std::string_view address);

// The main window: label "main", `address`, `title`, 1280 x 800 opening
// maximized, at least 480 x 360, visible, with `script` as its only
// initialization script.
framework::WindowOptions main_window_options(std::string title, framework::PageAddress address,
                                             std::string script);

// The setup hook. Fails only with the framework's error when the main window
// cannot be created; the update slot stays registered then.
base::Result<void> setup_app(framework::Application& app, SetupState state);

}  // namespace shell

#pragma once

// tovri_open_app_window: starts a second, independent instance of the shell
// on another address of the panel host.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace shell {

inline constexpr char kNoPanelAddress[] = "tovri_open_app_window: no panel address";
inline constexpr char kBadAddress[] = "bad address";
inline constexpr char kForeignHostRefused[] = "foreign host refused";

// The one argument the second instance gets: `url` in the URL parser's
// serialised form, when it parses as an absolute "https" address on
// PANEL_ADDRESS's host. Fails with kBadAddress when it does not parse and
// with kForeignHostRefused for another scheme or host.
base::Result<std::string> second_instance_address(std::string_view url);

// Starts `program` with `address` as its one argument, inheriting the
// standard streams, working directory and environment, and returns its
// process id without waiting. The process is reaped by a child watch on the
// default main context when it ends, so that context must be running (it is
// the GUI thread's). Fails with GLib's description when it cannot start.
base::Result<int> start_second_instance(const std::string& program, const std::string& address);

// The command body: checks `url`, finds the running program's file and starts
// it on the normalised address. Answers null as soon as the process started.
base::Result<nlohmann::json> tovri_open_app_window(const std::string& url);

}  // namespace shell

#pragma once

// What `tovri_open_window` decides before it looks up or creates a window:
// whether the address may be opened, the window's label, title and size.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/url.h"
#include "framework/window_options.h"
#include "shell/size_clamp.h"

namespace shell {

inline constexpr char kDefaultPanelLabel[] = "tovri-game";
inline constexpr std::size_t kMaxPanelLabelCharacters = 48;
inline constexpr char kDefaultPanelTitle[] = "تووری";

// The limits of a new panel window: 1280 x 800 when not given, 480 x 360 to
// 7680 x 4320.
inline constexpr SizeLimits kPanelWindowSizeLimits{{1280, 800}, {480, 360}, {7680, 4320}};

// Both parsed addresses: the one to open and the built-in panel address
// (whose serialisation the panel window's page scripts receive).
struct PanelTarget {
  base::Url target;
  base::Url panel;
};

// Accepts `url` when it parses with the scheme "https" on the host of
// PANEL_ADDRESS. Fails, in this order of checks, with "tovri_open_window: no
// panel address", "tovri_open_window: bad address" or "tovri_open_window:
// foreign host refused".
base::Result<PanelTarget> panel_window_target(std::string_view url);

// The given label with everything but A-Z, a-z, 0-9, "-" and "_" dropped,
// cut after 48 kept characters; "tovri-game" when no label is given or
// nothing is kept.
std::string panel_window_label(const std::optional<std::string>& label);

// The given title, even an empty one; else "تووری".
std::string title_or_default(const std::optional<std::string>& title);

// The inner size of a new panel window.
framework::LogicalSize panel_window_size(std::optional<double> width, std::optional<double> height);

}  // namespace shell

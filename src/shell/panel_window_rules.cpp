#include "shell/panel_window_rules.h"

#include "shell/panel_address.h"

namespace shell {

namespace {

bool is_kept_label_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

}  // namespace

base::Result<PanelTarget> panel_window_target(std::string_view url) {
  std::optional<base::Url> panel = base::parse_url(PANEL_ADDRESS);
  if (!panel) return base::err("tovri_open_window: no panel address");
  std::optional<base::Url> target = base::parse_url(url);
  if (!target) return base::err("tovri_open_window: bad address");
  if (!is_https_on_panel_host(*target, *panel)) {
    return base::err("tovri_open_window: foreign host refused");
  }
  return PanelTarget{std::move(*target), std::move(*panel)};
}

std::string panel_window_label(const std::optional<std::string>& label) {
  std::string kept;
  if (label) {
    // Bytes of non-ASCII characters are never kept, so walking bytes drops
    // such a character whole without counting it.
    for (const char c : *label) {
      if (kept.size() == kMaxPanelLabelCharacters) break;
      if (is_kept_label_character(c)) kept.push_back(c);
    }
  }
  if (kept.empty()) return kDefaultPanelLabel;
  return kept;
}

std::string title_or_default(const std::optional<std::string>& title) {
  return title.value_or(kDefaultPanelTitle);
}

framework::LogicalSize panel_window_size(std::optional<double> width, std::optional<double> height) {
  return clamp_inner_size(width, height, kPanelWindowSizeLimits);
}

}  // namespace shell

#pragma once

// The built-in panel address and the host rule that every address opened on
// the panel's behalf has to pass.

#include <array>
#include <cstddef>
#include <string_view>

#include "base/settings.h"
#include "base/url.h"

namespace shell {

namespace detail {

// Joins two string literals at compile time; the result ends in a NUL.
template <std::size_t A, std::size_t B>
constexpr std::array<char, A + B - 1> join_literals(const char (&a)[A], const char (&b)[B]) {
  std::array<char, A + B - 1> joined{};
  for (std::size_t i = 0; i + 1 < A; ++i) joined[i] = a[i];
  for (std::size_t i = 0; i < B; ++i) joined[A - 1 + i] = b[i];
  return joined;
}

inline constexpr auto kPanelAddressText =
    join_literals(base::settings::kBaseUrl, "/app/merovane?standalone=1&sv=1.0.0.3");

}  // namespace detail

// The panel page on the platform's web-app host. Its data() is NUL-terminated.
inline constexpr std::string_view PANEL_ADDRESS(detail::kPanelAddressText.data(),
                                                detail::kPanelAddressText.size() - 1);

// True when `url` has the scheme "https" and a host, and `panel` has a host
// equal to it byte for byte (both as the parser serialises them). Port, user
// information, path, query and fragment play no part.
bool is_https_on_panel_host(const base::Url& url, const base::Url& panel);

}  // namespace shell

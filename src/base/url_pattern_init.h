#pragma once

// The URL-pattern init dictionary: a URL pattern (or a URL to match) given
// component by component, and the standard's processing of it
// (https://urlpattern.spec.whatwg.org/#process-a-urlpatterninit).

#include <array>
#include <optional>
#include <string>

#include "base/result.h"

namespace base {

struct UrlPatternInit {
  std::optional<std::string> protocol;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> hostname;
  std::optional<std::string> port;
  std::optional<std::string> pathname;
  std::optional<std::string> search;
  std::optional<std::string> hash;
  std::optional<std::string> base_url;
};

namespace url_pattern {

// The eight components in URL order, for code that treats them alike.
using InitField = std::optional<std::string> UrlPatternInit::*;
inline constexpr std::array<InitField, 8> kComponentFields = {
    &UrlPatternInit::protocol, &UrlPatternInit::username, &UrlPatternInit::password,
    &UrlPatternInit::hostname, &UrlPatternInit::port,     &UrlPatternInit::pathname,
    &UrlPatternInit::search,   &UrlPatternInit::hash,
};

// Pattern: values are pattern text, base URL parts are escaped into it.
// Url: values are URL parts and are canonicalised.
enum class InitType { Pattern, Url };

// Fills in components from the base URL, resolves a relative pathname and
// strips or canonicalises each given value. Components the init does not
// give start as `defaults` (used for matching, where every part defaults to
// ""). Fails when the base URL does not parse or, for InitType::Url, when a
// value does not canonicalise.
Result<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type,
                                    const UrlPatternInit& defaults = {});

}  // namespace url_pattern
}  // namespace base

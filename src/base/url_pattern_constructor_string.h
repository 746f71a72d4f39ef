#pragma once

// Splits a URL-pattern constructor string such as "https://*.example.com/a/*"
// into its components (https://urlpattern.spec.whatwg.org/#parse-a-constructor-string).

#include <optional>
#include <string_view>

#include "base/result.h"
#include "base/url_pattern_component.h"
#include "base/url_pattern_init.h"

namespace base::url_pattern {

struct ConstructorString {
  UrlPatternInit init;
  // Compiled from init.protocol on the way, when the string has a protocol:
  // the parser needs it to know whether the scheme is special.
  std::optional<Component> protocol;
};

// The components and the compiled protocol; fails as parse_constructor_string.
Result<ConstructorString> split_constructor_string(std::string_view input);

// Components that the string does not reach stay absent; the caller decides
// their defaults. Fails only when the protocol part does not compile.
Result<UrlPatternInit> parse_constructor_string(std::string_view input);

}  // namespace base::url_pattern

#pragma once

// Splits a URL-pattern constructor string such as "https://*.example.com/a/*"
// into its components (https://urlpattern.spec.whatwg.org/#parse-a-constructor-string).

#include <string_view>

#include "base/result.h"
#include "base/url_pattern_init.h"

namespace base::url_pattern {

// Components that the string does not reach stay absent; the caller decides
// their defaults. Fails only when the protocol part does not compile.
Result<UrlPatternInit> parse_constructor_string(std::string_view input);

}  // namespace base::url_pattern

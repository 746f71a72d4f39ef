#pragma once

// Splits a URL-pattern constructor string such as "https://*.example.com/a/*"
// into its components (https://urlpattern.spec.whatwg.org/#parse-a-constructor-string).

#include <optional>
#include <string_view>

#include "base/result.h"
#include "base/url_pattern_component.h"
#include "base/url_pattern_init.h"

namespace base::url_pattern {

// A protocol component and whether it matches a special scheme, which
// takes up to six bounded matches to learn.
struct CompiledProtocol {
  Component component;
  bool matches_special_scheme = false;
};

struct ConstructorString {
  UrlPatternInit init;
  // Compiled from init.protocol on the way, when the string has a protocol:
  // the parser needs it to know whether the scheme is special.
  std::optional<CompiledProtocol> protocol;
};

// The components and the compiled protocol; fails as parse_constructor_string,
// and for a string longer than 8,192 bytes.
Result<ConstructorString> split_constructor_string(std::string_view input);

// Components that the string does not reach stay absent; the caller decides
// their defaults. Fails only when the protocol part does not compile.
Result<UrlPatternInit> parse_constructor_string(std::string_view input);

}  // namespace base::url_pattern

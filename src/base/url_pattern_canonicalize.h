#pragma once

// The encoding callbacks of the URL-pattern components: each canonicalises a
// piece of fixed pattern text (or a whole input value) the way the URL parser
// would canonicalise that part of a URL
// (https://urlpattern.spec.whatwg.org/#canon-encoding-callbacks).
// Each returns the empty text for an empty value and an error when the URL
// parser would reject the value.

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace base::url_pattern {

Result<std::string> canonicalize_protocol(std::string_view value);
Result<std::string> canonicalize_username(std::string_view value);
Result<std::string> canonicalize_password(std::string_view value);
Result<std::string> canonicalize_hostname(std::string_view value);
Result<std::string> canonicalize_ipv6_hostname(std::string_view value);
// With a protocol, that scheme's default port canonicalises to "".
Result<std::string> canonicalize_port(std::string_view value,
                                      std::optional<std::string_view> protocol = std::nullopt);
Result<std::string> canonicalize_pathname(std::string_view value);
Result<std::string> canonicalize_opaque_pathname(std::string_view value);
Result<std::string> canonicalize_search(std::string_view value);
Result<std::string> canonicalize_hash(std::string_view value);

bool is_special_scheme(std::string_view scheme);
// The default port of a special scheme as text; nullopt for "file" and for
// schemes that are not special.
std::optional<std::string> special_scheme_default_port(std::string_view scheme);

}  // namespace base::url_pattern

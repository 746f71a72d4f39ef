#pragma once

// The URL Standard's host parser, giving the serialised host.
// https://url.spec.whatwg.org/#host-parsing

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace base {

// Whether the host belongs to a URL with a special scheme (domains, IPv4 and
// IPv6) or not (opaque hosts and IPv6).
enum class HostKind { Special, Opaque };

// https://url.spec.whatwg.org/#concept-host-parser
// `input` is the host text as the URL parser collected it (code points,
// already stripped of tabs and newlines). Returns the host serialised as the
// host serializer writes it (IPv6 in brackets, IPv4 dotted-decimal, domains
// in ASCII lower case), or on failure the standard's name of the validation
// error ("IPv4-invalid" and "IPv6-invalid" for the address parsers).
Result<std::string> parse_host(std::u32string_view input, HostKind kind);

// https://url.spec.whatwg.org/#forbidden-host-code-point
bool is_forbidden_host_code_point(char32_t c);

// https://url.spec.whatwg.org/#forbidden-domain-code-point
bool is_forbidden_domain_code_point(char32_t c);

}  // namespace base

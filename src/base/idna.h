#pragma once

// Domain names to their ASCII form.

#include <optional>
#include <string>
#include <string_view>

namespace base {

// https://url.spec.whatwg.org/#concept-domain-to-ascii with beStrict false:
// UTS #46 ToASCII, non-transitional, CheckBidi and CheckJoiners on,
// UseSTD3ASCIIRules, CheckHyphens and VerifyDnsLength off. `domain` is UTF-8
// (ill-formed sequences count as U+FFFD, which UTS #46 refuses). Returns
// nullopt when UTS #46 reports an error or the result is empty.
std::optional<std::string> domain_to_ascii(std::string_view domain);

}  // namespace base

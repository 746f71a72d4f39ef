#include "base/host.h"

#include "base/code_points.h"
#include "base/idna.h"
#include "base/ip_address.h"
#include "base/percent_encode.h"

namespace base {
namespace {

// https://url.spec.whatwg.org/#concept-opaque-host-parser
Result<std::string> parse_opaque_host(std::u32string_view input) {
  // 1. If input contains a forbidden host code point, host-invalid-code-point
  //    validation error, return failure.
  for (char32_t c : input) {
    if (is_forbidden_host_code_point(c)) return err("host-invalid-code-point");
  }
  // 2. If input contains a code point that is not a URL code point and not
  //    U+0025 (%), invalid-URL-unit validation error.
  // 3. If input contains a U+0025 (%) and the two code points following it
  //    are not ASCII hex digits, invalid-URL-unit validation error.
  // 4. Return the result of running UTF-8 percent-encode on input using the
  //    C0 control percent-encode set.
  std::string out;
  for (char32_t c : input) append_percent_encoded(out, c, PercentEncodeSet::C0Control);
  return out;
}

}  // namespace

bool is_forbidden_host_code_point(char32_t c) {
  switch (c) {
    case 0x00: case 0x09: case 0x0A: case 0x0D: case U' ': case U'#': case U'/': case U':':
    case U'<': case U'>': case U'?': case U'@': case U'[': case U'\\': case U']': case U'^':
    case U'|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_code_point(char32_t c) {
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == U'%' || c == 0x7F;
}

Result<std::string> parse_host(std::u32string_view input, HostKind kind) {
  // 1. If input starts with U+005B ([), then: if input does not end with
  //    U+005D (]), IPv6-unclosed validation error, return failure; return the
  //    result of IPv6 parsing input with its leading U+005B ([) and trailing
  //    U+005D (]) removed.
  if (!input.empty() && input.front() == U'[') {
    if (input.size() < 2 || input.back() != U']') return err("IPv6-unclosed");
    const std::optional<Ipv6Address> address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return err("IPv6-invalid");
    return "[" + serialize_ipv6(*address) + "]";
  }
  // 2. If isOpaque is true, then return the result of opaque-host parsing
  //    input.
  if (kind == HostKind::Opaque) return parse_opaque_host(input);
  // 3. Assert: input is not the empty string.
  // NOTE: the callers check this; an empty host fails here rather than
  // aborting, since the parser is fed untrusted text.
  if (input.empty()) return err("host-missing");
  // 4. Let domain be the result of running UTF-8 decode without BOM on the
  //    percent-decoding of input.
  const std::string domain = encode_utf8(decode_utf8(percent_decode(encode_utf8(input))));
  // 5. Let asciiDomain be the result of running domain to ASCII with domain
  //    and false.
  // 6. If asciiDomain is failure, then return failure.
  std::optional<std::string> ascii_domain = domain_to_ascii(domain);
  if (!ascii_domain) return err("domain-to-ASCII");
  // 7. If asciiDomain contains a forbidden domain code point,
  //    domain-invalid-code-point validation error, return failure.
  for (unsigned char c : *ascii_domain) {
    if (is_forbidden_domain_code_point(c)) return err("domain-invalid-code-point");
  }
  // 8. If asciiDomain ends in a number, then return the result of IPv4
  //    parsing asciiDomain.
  if (ends_in_a_number(*ascii_domain)) {
    const std::optional<uint32_t> address = parse_ipv4(*ascii_domain);
    if (!address) return err("IPv4-invalid");
    return serialize_ipv4(*address);
  }
  // 9. Return asciiDomain.
  return std::move(ascii_domain).value();
}

}  // namespace base

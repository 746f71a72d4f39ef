/*
 * Canonicalises single URL components, mostly by handing the text to the URL parser in the state
 * for that component and reading the field back. The usual path is an early return for an empty
 * value, a scratch Url prepared for that state, parse_url_with_override, then the resulting field
 * or an error. Protocol, user info and bracketed IPv6 text take routes of their own. A small
 * scheme table answers which schemes are special and what their default ports are.
 */
#include "base/url_pattern_canonicalize.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/code_points.h"
#include "base/fatal.h"
#include "base/percent_encode.h"
#include "base/url.h"

namespace base::url_pattern {
namespace {

// An empty port marks a special scheme without a default port: "file" passes is_special_scheme,
// but special_scheme_default_port falls through to nullopt. protocol_matches_special_scheme lists
// the same six names, and the two lists must agree.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kSpecialSchemes = {{
    {"ftp", "21"},
    {"file", ""},
    {"http", "80"},
    {"https", "443"},
    {"ws", "80"},
    {"wss", "443"},
}};

// https://urlpattern.spec.whatwg.org/#create-a-dummy-url
// Parsed once: every hostname and port of every pattern starts from a copy.
Url dummy_url() {
  // Initialisation of a function-local static is thread-safe, so patterns may be compiled
  // concurrently.
  static const Url parsed = [] {
    auto url = parse_url("https://dummy.invalid/");
    if (!url) fatal("url_pattern: the URL parser rejects its own dummy URL");
    return std::move(*url);
  }();
  return parsed;
}

// An ASCII letter followed by ASCII letters, digits, "+", "-" and ".": text
// that the URL parser's scheme states take whole, lowercased, after which
// "://dummy.invalid" parses under any scheme.
bool is_scheme_text(std::string_view value) {
  if (value.empty() || !is_ascii_alpha(static_cast<unsigned char>(value.front()))) return false;
  for (char c : value) {
    if (!is_ascii_alphanumeric(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return false;
  }
  return true;
}

}  // namespace

// The comparison is exact, here and in the port lookup below, so the scheme must already be
// lowercase: "https" is found, "HTTPS" is not.
bool is_special_scheme(std::string_view scheme) {
  for (const auto& [name, port] : kSpecialSchemes) {
    if (name == scheme) return true;
  }
  return false;
}

std::optional<std::string> special_scheme_default_port(std::string_view scheme) {
  for (const auto& [name, port] : kSpecialSchemes) {
    if (name == scheme && !port.empty()) return std::string(port);
  }
  return std::nullopt;
}

Result<std::string> canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  // The common case gives what the parser would, without parsing.
  if (is_scheme_text(value)) {
    std::string scheme(value);
    for (char& c : scheme) c = static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
    return scheme;
  }
  // The added host completes the URL so that the parser can judge the scheme. "1a" does not start
  // with a letter, so it is no scheme, and without a base URL the parse fails.
  const auto url = parse_url(std::string(value) + "://dummy.invalid");
  if (!url) return err("invalid protocol \"" + std::string(value) + "\"");
  return url->scheme;
}

// Encodes directly and has no error path: "a@b" becomes "a%40b".
Result<std::string> canonicalize_username(std::string_view value) {
  return utf8_percent_encode(value, PercentEncodeSet::Userinfo);
}

Result<std::string> canonicalize_password(std::string_view value) {
  return utf8_percent_encode(value, PercentEncodeSet::Userinfo);
}

Result<std::string> canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  // The dummy's scheme is special, so the parser treats the text as a domain and lowercases it:
  // "EXAMPLE.com" gives "example.com".
  Url url = dummy_url();
  if (!parse_url_with_override(value, url, UrlState::Hostname)) {
    return err("invalid hostname \"" + std::string(value) + "\"");
  }
  return url.host.value_or("");
}

Result<std::string> canonicalize_ipv6_hostname(std::string_view value) {
  std::string result;
  // Decoding first lets a character outside ASCII be refused as one code point, and what passes
  // fits the cast to char. Only the characters are checked, not the form of the address: the
  // fragment "[::AB" gives "[::ab".
  for (char32_t c : decode_utf8(value)) {
    if (!is_ascii_hex_digit(c) && c != U'[' && c != U']' && c != U':') {
      return err("invalid IPv6 hostname \"" + std::string(value) + "\"");
    }
    result += static_cast<char>(ascii_lower(c));
  }
  return result;
}

Result<std::string> canonicalize_port(std::string_view value,
                                      std::optional<std::string_view> protocol) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  // The scheme decides which port the parser drops as the default: "80" under "http" gives "",
  // under "https" it stays "80".
  if (protocol) url.scheme = std::string(*protocol);
  if (!parse_url_with_override(value, url, UrlState::Port)) {
    return err("invalid port \"" + std::string(value) + "\"");
  }
  return url.port_text();
}

Result<std::string> canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  const bool leading_slash = value.front() == '/';
  // A path that does not start with "/" is canonicalised behind a throw-away
  // segment, so that its first segment is not mistaken for "." or "..".
  const std::string modified = (leading_slash ? "" : "/-") + std::string(value);
  Url url = dummy_url();
  // The parser appends segments to the path, so the dummy's own path has to go first.
  url.path.clear();
  if (!parse_url_with_override(modified, url, UrlState::PathStart)) {
    return err("invalid pathname \"" + std::string(value) + "\"");
  }
  std::string result = url.pathname();
  // Dot segments can remove the throw-away segment itself ("/-x/.." leaves
  // "/"); nothing of the value is left then.
  if (!leading_slash) result.erase(0, std::min<size_t>(2, result.size()));
  return result;
}

Result<std::string> canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  Url url;
  // An opaque path is one string and not a list of segments, so it starts as a single empty
  // element, with the flag set to match.
  url.path = {""};
  url.opaque_path = true;
  if (!parse_url_with_override(value, url, UrlState::OpaquePath)) {
    return err("invalid pathname \"" + std::string(value) + "\"");
  }
  return url.pathname();
}

Result<std::string> canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  Url url;
  // The query must exist before the parser enters its state, since that state adds to it and does
  // not create it.
  url.query = "";
  if (!parse_url_with_override(value, url, UrlState::Query)) {
    return err("invalid search \"" + std::string(value) + "\"");
  }
  return url.query.value_or("");
}

Result<std::string> canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  Url url;
  // Set for the same reason as the query in canonicalize_search: the fragment state adds to an
  // existing value.
  url.fragment = "";
  if (!parse_url_with_override(value, url, UrlState::Fragment)) {
    return err("invalid hash \"" + std::string(value) + "\"");
  }
  return url.fragment.value_or("");
}

}  // namespace base::url_pattern

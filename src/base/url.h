#pragma once

// The URL Standard's URL record, its basic URL parser and its API getters.
// https://url.spec.whatwg.org/

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace base {

// The basic URL parser's states, named as the standard names them. Callers
// outside the parser use them only as state overrides.
enum class UrlState {
  SchemeStart,
  Scheme,
  NoScheme,
  SpecialRelativeOrAuthority,
  PathOrAuthority,
  Relative,
  RelativeSlash,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  Authority,
  Host,
  Hostname,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

// https://url.spec.whatwg.org/#concept-url
struct Url {
  std::string scheme;
  std::string username;
  std::string password;
  std::optional<std::string> host;  // the serialised host; nullopt is null
  std::optional<uint16_t> port;
  std::vector<std::string> path;    // segments; one element when opaque_path
  bool opaque_path = false;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool is_special() const;
  bool includes_credentials() const;

  // The URL class's getters, serialised exactly as the standard does.
  std::string href() const;      // the URL serializer
  std::string origin() const;    // the serialisation of the origin ("null" when opaque)
  std::string protocol() const;  // scheme followed by ":"
  std::string host_port() const; // the `host` getter: host, and ":" port when there is one
  std::string hostname() const;  // the `hostname` getter
  std::string port_text() const; // the `port` getter
  std::string pathname() const;  // the `pathname` getter (the URL path serializer)
  std::string search() const;    // "" or "?" query
  std::string hash() const;      // "" or "#" fragment
};

// https://url.spec.whatwg.org/#special-scheme
bool is_special_scheme(std::string_view scheme);

// https://url.spec.whatwg.org/#default-port
// nullopt for "file" and for every scheme that is not special.
std::optional<uint16_t> default_port(std::string_view scheme);

// The API URL parser: parses `input` (UTF-8) against an optional base.
// Returns nullopt on failure; validation errors are not reported. Ill-formed
// UTF-8 is read as U+FFFD, as a browser reads a lone surrogate.
std::optional<Url> parse_url(std::string_view input, const Url* base = nullptr);

// The same, telling why a parse fails: the error is the standard's name of
// the validation error that made it fail ("host-missing", "port-invalid",
// "missing-scheme-non-relative-URL", ...; "IPv4-invalid" and "IPv6-invalid"
// stand for the address parsers' several names). It never quotes the input.
Result<Url> parse_url_or_error(std::string_view input, const Url* base = nullptr);

// The basic URL parser with a state override, run on an existing record as the
// URL class's setters and the URL Pattern standard's canonicalisers do.
// Returns false on failure; `url` may then be partly changed. Where the
// standard merely returns (for instance a scheme change between special and
// non-special), the result is true and `url` is left as it was. Leading and
// trailing spaces are kept (as the standard does when a URL is given);
// tabs and newlines are removed. The states that need a base URL
// (Relative, RelativeSlash, SpecialRelativeOrAuthority) fail at once.
bool parse_url_with_override(std::string_view input, Url& url, UrlState state_override);

}  // namespace base

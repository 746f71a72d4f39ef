#pragma once

// A URL-pattern matcher after the URL Pattern standard
// (https://urlpattern.spec.whatwg.org/): fixed text, the full wildcard "*",
// named groups ":name" with the "?", "*" and "+" modifiers and "{...}"
// groups. Regular-expression groups "(...)" are refused when compiling.
// A compiled pattern is immutable and may be shared between threads.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "base/url.h"
#include "base/url_pattern_init.h"

namespace base {

namespace url_pattern {
struct CompiledProtocol;
}

struct UrlPatternOptions {
  bool ignore_case = false;  // for pathname, search and hash, as the standard has it
};

struct UrlPatternComponentResult {
  std::string input;
  // Each group by name, in pattern order; an optional group that matched
  // nothing has no value.
  std::vector<std::pair<std::string, std::optional<std::string>>> groups;
};

struct UrlPatternResult {
  UrlPatternComponentResult protocol;
  UrlPatternComponentResult username;
  UrlPatternComponentResult password;
  UrlPatternComponentResult hostname;
  UrlPatternComponentResult port;
  UrlPatternComponentResult pathname;
  UrlPatternComponentResult search;
  UrlPatternComponentResult hash;
};

class UrlPattern {
 public:
  // Parses a constructor string (optionally against a base URL string) into
  // its eight components and compiles each. Components the string does not
  // reach match anything. An error text describes what could not be parsed,
  // canonicalised or is not supported; a relative string without a base URL
  // is an error.
  static Result<UrlPattern> compile(std::string_view constructor_string,
                                    std::optional<std::string_view> base_url = std::nullopt,
                                    UrlPatternOptions options = {});

  // The same from an init dictionary; absent components match anything
  // unless a base URL in the init fills them in.
  static Result<UrlPattern> compile(const UrlPatternInit& init, UrlPatternOptions options = {});

  // True when every component of `url` matches. A component whose regular
  // expression runs out of its budget of steps on `url` does not match, so
  // a pattern that backtracks without end refuses instead of hanging.
  bool matches(const Url& url) const;

  // The standard's exec: the components and their groups, or nullopt when
  // the URL does not match. An input string that does not parse (against
  // `base_url` when given) and an init that does not canonicalise match
  // nothing.
  std::optional<UrlPatternResult> exec(const Url& url) const;
  std::optional<UrlPatternResult> exec(
      std::string_view input, std::optional<std::string_view> base_url = std::nullopt) const;
  std::optional<UrlPatternResult> exec(const UrlPatternInit& input) const;

  // The component pattern strings after canonicalisation, as the standard's
  // getters return them.
  const std::string& protocol() const;
  const std::string& username() const;
  const std::string& password() const;
  const std::string& hostname() const;
  const std::string& port() const;
  const std::string& pathname() const;
  const std::string& search() const;
  const std::string& hash() const;

 private:
  struct Impl;
  using ComponentValues = std::array<std::string, 8>;

  explicit UrlPattern(std::shared_ptr<const Impl> impl) : m_impl(std::move(impl)) {}
  // `protocol` is the protocol component that splitting a constructor string
  // compiled from init.protocol, or null; it is taken over instead of being
  // compiled again when processing leaves the protocol text as it was.
  static Result<UrlPattern> compile_init(const UrlPatternInit& init, UrlPatternOptions options,
                                         const url_pattern::CompiledProtocol* protocol);
  static Result<UrlPattern> compile_processed(UrlPatternInit init, UrlPatternOptions options,
                                              const url_pattern::CompiledProtocol* protocol);
  friend Result<UrlPattern> compile_remote_pattern(std::string_view source);
  std::optional<UrlPatternResult> exec_values(const ComponentValues& values) const;

  std::shared_ptr<const Impl> m_impl;
};

// Compiles an origin pattern of the command permission set, such as
// "https://*.example.com": parsed as a constructor string, with an absent or
// empty query and fragment and an absent, empty or "/" path each made "*",
// so that only scheme, host and port (and user info, as the standard's
// defaults leave it) constrain a page. Fails as UrlPattern::compile does.
Result<UrlPattern> compile_remote_pattern(std::string_view source);

}  // namespace base

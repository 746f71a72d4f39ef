#pragma once

// A URL-pattern matcher after the URL Pattern standard
// (https://urlpattern.spec.whatwg.org/): fixed text, the full wildcard "*" and
// named groups ":name" with the "?", "*" and "+" modifiers. Regular-expression
// groups are refused when compiling.

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/url.h"

namespace base {

struct UrlPatternOptions {
  bool ignore_case = false;
};

class UrlPattern {
 public:
  // Parses a constructor string (optionally against a base URL string) into
  // its eight components and compiles each. An error text describes what
  // could not be parsed or is not supported.
  static Result<UrlPattern> compile(std::string_view constructor_string,
                                    std::optional<std::string_view> base_url = std::nullopt,
                                    UrlPatternOptions options = {});

  // True when every component of `url` matches.
  bool matches(const Url& url) const;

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

  // ... the implementation may add what it needs (init-dictionary
  // construction for the conformance tests, exec-style group results).
 private:
  struct Impl;
  std::shared_ptr<const Impl> m_impl;
};

}  // namespace base

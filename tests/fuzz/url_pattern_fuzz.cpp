// URL patterns from any text, compiled as a constructor string (alone and
// against a base), as single components of an init, and as a permission's
// origin pattern, then matched against any input. The input is
// "PATTERN\nURL\nBASE", the last two optional. A compiled pattern's own
// component strings compile again, and settle on a pattern of their own.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/url.h"
#include "base/url_pattern.h"
#include "fuzz_input.h"

namespace {

constexpr std::string_view kDefaultBase = "https://example.com/a/b?c#d";

// The components as an init, each with the delimiter that an init strips
// once (so that a hash pattern starting with "#" keeps it).
base::UrlPatternInit init_of(const base::UrlPattern& pattern) {
  base::UrlPatternInit init;
  init.protocol = pattern.protocol() + ":";
  init.username = pattern.username();
  init.password = pattern.password();
  init.hostname = pattern.hostname();
  init.port = pattern.port();
  init.pathname = pattern.pathname();
  init.search = "?" + pattern.search();
  init.hash = "#" + pattern.hash();
  return init;
}

std::string describe(const base::UrlPattern& pattern) {
  return pattern.protocol() + " | " + pattern.username() + " | " + pattern.password() + " | " +
         pattern.hostname() + " | " + pattern.port() + " | " + pattern.pathname() + " | " +
         pattern.search() + " | " + pattern.hash();
}

base::UrlPattern recompile(const base::UrlPattern& pattern, base::UrlPatternOptions options) {
  auto again = base::UrlPattern::compile(init_of(pattern), options);
  fuzz::check(again.ok(), "a compiled pattern's components do not compile",
              describe(pattern) + "\n" + (again.ok() ? "" : again.error()));
  return std::move(again.value());
}

// One round may still change a component: a port such as "80 " stays in the
// init until it canonicalises to the scheme's default port, which the next
// round drops. After that the components are their own pattern.
void check_recompiles(const base::UrlPattern& pattern, base::UrlPatternOptions options) {
  const base::UrlPattern once = recompile(pattern, options);
  const base::UrlPattern twice = recompile(once, options);
  fuzz::check(describe(twice) == describe(once),
              "a compiled pattern's components compile to another pattern",
              describe(pattern) + "\n" + describe(once) + "\n" + describe(twice));
}

void match_all(const base::UrlPattern& pattern, std::string_view input, std::string_view base) {
  (void)pattern.exec(input);
  (void)pattern.exec(input, base);
  if (const auto url = base::parse_url(input)) {
    const bool matches = pattern.matches(*url);
    fuzz::check(matches == pattern.exec(*url).has_value(), "matches() and exec() disagree",
                url->href());
  }
  base::UrlPatternInit init;
  init.pathname = std::string(input);
  init.search = std::string(input);
  (void)pattern.exec(init);
  base::UrlPatternInit host;
  host.protocol = "https";
  host.hostname = std::string(input);
  host.port = std::string(input);
  (void)pattern.exec(host);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto lines = fuzz::split_lines(fuzz::as_text(data, size), 3);
  const std::string_view source = lines[0];
  const std::string_view input = lines.size() > 1 ? lines[1] : std::string_view();
  const std::string_view base = lines.size() > 2 ? lines[2] : kDefaultBase;

  std::vector<base::UrlPattern> patterns;
  for (const bool ignore_case : {false, true}) {
    const base::UrlPatternOptions options{ignore_case};
    for (auto compiled : {base::UrlPattern::compile(source, std::nullopt, options),
                          base::UrlPattern::compile(source, base, options)}) {
      if (!compiled.ok()) continue;
      check_recompiles(*compiled, options);
      patterns.push_back(std::move(compiled.value()));
    }
  }
  base::UrlPatternInit pathname;
  pathname.pathname = std::string(source);
  base::UrlPatternInit hostname;
  hostname.hostname = std::string(source);
  hostname.base_url = std::string(base);
  base::UrlPatternInit protocol;
  protocol.protocol = std::string(source);
  protocol.port = std::string(input);
  for (const auto* init : {&pathname, &hostname, &protocol}) {
    if (auto compiled = base::UrlPattern::compile(*init); compiled.ok())
      patterns.push_back(std::move(compiled.value()));
  }
  if (auto remote = base::compile_remote_pattern(source); remote.ok())
    patterns.push_back(std::move(remote.value()));

  for (const auto& pattern : patterns) match_all(pattern, input, base);
  return 0;
}

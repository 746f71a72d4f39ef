// The URL parser on any input, alone and against a few bases: whatever
// parses serialises to text that parses again to the same URL. Every state
// override takes the input without harm, on a base the input picks.

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/url.h"
#include "fuzz_input.h"

namespace {

const std::array<const char*, 6> kBases = {
    "http://example.org/foo/bar", "https://user:pass@h.test:8080/a/b?q#f",
    "file:///C:/dir/file",        "file://host/share/x",
    "sc://h/p/q",                 "sc:opaque?query#frag",
};

void check_round_trip(const base::Url& url) {
  const std::string href = url.href();
  const auto again = base::parse_url(href);
  fuzz::check(again.has_value(), "a serialised URL does not parse", href);
  fuzz::check(again->href() == href, "a serialised URL parses to another URL",
              href + "\n" + again->href());
  (void)url.origin();
  (void)url.host_port();
  (void)url.search();
  (void)url.hash();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::as_text(data, size);
  if (auto url = base::parse_url(input)) check_round_trip(*url);
  std::vector<base::Url> bases;
  for (const char* base_text : kBases) {
    auto base = base::parse_url(base_text);
    fuzz::check(base.has_value(), "a fixed base does not parse", base_text);
    if (auto url = base::parse_url(input, &*base)) check_round_trip(*url);
    bases.push_back(std::move(*base));
  }
  // Every state on one base, which the input picks, keeps each run short.
  const base::Url& base = bases[std::hash<std::string_view>()(input) % bases.size()];
  for (int state = 0; state <= static_cast<int>(base::UrlState::Fragment); ++state) {
    base::Url target = base;
    (void)base::parse_url_with_override(input, target, static_cast<base::UrlState>(state));
    (void)target.href();
  }
  return 0;
}

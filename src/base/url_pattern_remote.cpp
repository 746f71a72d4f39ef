#include "base/url_pattern.h"
#include "base/url_pattern_constructor_string.h"

namespace base {

Result<UrlPattern> compile_remote_pattern(std::string_view source) {
  auto split = url_pattern::split_constructor_string(source);
  if (!split.ok()) return err(split.error());
  UrlPatternInit& init = split->init;
  if (!init.protocol) return err("remote pattern \"" + std::string(source) + "\" has no scheme");
  // A permission names an origin; every page under it is admitted.
  // (emplace rather than assignment, which g++ 12 at -O3 wrongly reports
  // under -Wrestrict once inlined here.)
  if (!init.search || init.search->empty()) init.search.emplace(1, '*');
  if (!init.hash || init.hash->empty()) init.hash.emplace(1, '*');
  if (!init.pathname || init.pathname->empty() || *init.pathname == "/")
    init.pathname.emplace(1, '*');
  return UrlPattern::compile_init(init, {}, split->protocol ? &*split->protocol : nullptr);
}

}  // namespace base

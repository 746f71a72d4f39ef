#include "base/url_pattern.h"
#include "base/url_pattern_constructor_string.h"

namespace base {

Result<UrlPattern> compile_remote_pattern(std::string_view source) {
  auto init = url_pattern::parse_constructor_string(source);
  if (!init.ok()) return err(init.error());
  if (!init->protocol) return err("remote pattern \"" + std::string(source) + "\" has no scheme");
  // A permission names an origin; every page under it is admitted.
  if (!init->search || init->search->empty()) init->search = "*";
  if (!init->hash || init->hash->empty()) init->hash = "*";
  if (!init->pathname || init->pathname->empty() || *init->pathname == "/") init->pathname = "*";
  return UrlPattern::compile(init.value());
}

}  // namespace base

/*
 * Completes a set of URL components, given as pattern text or as URL parts. process_init() works
 * in layers: it starts from the defaults, lays the inherited parts of the base URL over them, then
 * lets each given value replace what is there. The protocol is settled before port and pathname,
 * whose canonicalisation depends on it. The first value that fails ends the call with its error.
 */
#include "base/url_pattern_init.h"

#include "base/url.h"
#include "base/url_pattern_canonicalize.h"
#include "base/url_pattern_parser.h"

namespace base::url_pattern {
namespace {

std::string process_base_url_string(const std::string& input, InitType type) {
  if (type != InitType::Pattern) return input;
  // Base URL text is literal, so a path "/a*b" becomes "/a\*b" and its "*" does not turn into a
  // wildcard.
  return escape_pattern_string(input);
}

// https://urlpattern.spec.whatwg.org/#is-an-absolute-pathname
bool is_absolute_pathname(std::string_view input, InitType type) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  if (type == InitType::Url) return false;
  if (input.size() < 2) return false;
  // In pattern text an escaped slash "\/" and a group opening with "{/" also make the path
  // absolute.
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

std::string strip_prefix(const std::string& value, char prefix) {
  if (!value.empty() && value.front() == prefix) return value.substr(1);
  return value;
}

}  // namespace

Result<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type,
                                    const UrlPatternInit& defaults) {
  UrlPatternInit result = defaults;
  result.base_url.reset();
  std::optional<Url> base_url;
  if (init.base_url) {
    base_url = parse_url(*init.base_url);
    if (!base_url) return err("invalid base URL \"" + *init.base_url + "\"");
    // Each flag includes the one before: with just a pathname given, protocol, hostname and port
    // come from the base URL, while search and hash keep their defaults.
    const bool has_protocol = init.protocol.has_value();
    const bool has_hostname = has_protocol || init.hostname.has_value();
    const bool has_port = has_hostname || init.port.has_value();
    const bool has_pathname = has_port || init.pathname.has_value();
    const bool has_search = has_pathname || init.search.has_value();
    const bool has_hash = has_search || init.hash.has_value();
    // Read "has_x" as "the init gives x or a component before it".
    if (!has_protocol) result.protocol = process_base_url_string(base_url->scheme, type);
    // Credentials are inherited for URLs alone; in a pattern they stay as given or defaulted.
    if (type != InitType::Pattern && !has_port && !init.username) {
      result.username = process_base_url_string(base_url->username, type);
    }
    // A given username also blocks the base URL's password, so the two are not mixed.
    if (type != InitType::Pattern && !has_port && !init.username && !init.password) {
      result.password = process_base_url_string(base_url->password, type);
    }
    if (!has_hostname) result.hostname = process_base_url_string(base_url->host.value_or(""), type);
    if (!has_port) result.port = base_url->port ? std::to_string(*base_url->port) : "";
    if (!has_pathname) result.pathname = process_base_url_string(base_url->pathname(), type);
    if (!has_search) result.search = process_base_url_string(base_url->query.value_or(""), type);
    if (!has_hash) result.hash = process_base_url_string(base_url->fragment.value_or(""), type);
  }
  const bool pattern = type == InitType::Pattern;
  if (init.protocol) {
    std::string stripped = *init.protocol;
    // Accepts "https:" as well as "https".
    if (!stripped.empty() && stripped.back() == ':') stripped.pop_back();
    if (pattern) {
      result.protocol = stripped;
    } else {
      auto canonical = canonicalize_protocol(stripped);
      if (!canonical.ok()) return err(canonical.error());
      result.protocol = canonical.value();
    }
  }
  if (init.username) {
    if (pattern) {
      result.username = init.username;
    } else {
      auto canonical = canonicalize_username(*init.username);
      if (!canonical.ok()) return err(canonical.error());
      result.username = canonical.value();
    }
  }
  if (init.password) {
    if (pattern) {
      result.password = init.password;
    } else {
      auto canonical = canonicalize_password(*init.password);
      if (!canonical.ok()) return err(canonical.error());
      result.password = canonical.value();
    }
  }
  if (init.hostname) {
    if (pattern) {
      result.hostname = init.hostname;
    } else {
      auto canonical = canonicalize_hostname(*init.hostname);
      if (!canonical.ok()) return err(canonical.error());
      result.hostname = canonical.value();
    }
  }
  // Given, inherited or default, the protocol is final here and decides how port and pathname are
  // canonicalised.
  const std::string protocol = result.protocol.value_or("");
  if (init.port) {
    if (pattern) {
      result.port = init.port;
    } else {
      auto canonical = canonicalize_port(*init.port, protocol);
      if (!canonical.ok()) return err(canonical.error());
      result.port = canonical.value();
    }
  }
  if (init.pathname) {
    std::string pathname = *init.pathname;
    // An opaque base path has no directories to resolve against, so the pathname is then taken as
    // given.
    if (base_url && !base_url->opaque_path && !is_absolute_pathname(pathname, type)) {
      const std::string base_path = process_base_url_string(base_url->pathname(), type);
      // With base path "/a/b" and pathname "c", the last "/" is at 2, so "/a/" is kept and the
      // result is "/a/c". Escaping leaves "/" as it is, so the search works on pattern text too.
      const size_t slash = base_path.rfind('/');
      if (slash != std::string::npos) pathname = base_path.substr(0, slash + 1) + pathname;
    }
    if (pattern) {
      result.pathname = pathname;
    } else {
      // With no protocol known, the path is treated like that of a special scheme.
      auto canonical = protocol.empty() || is_special_scheme(protocol)
                           ? canonicalize_pathname(pathname)
                           : canonicalize_opaque_pathname(pathname);
      if (!canonical.ok()) return err(canonical.error());
      result.pathname = canonical.value();
    }
  }
  if (init.search) {
    const std::string stripped = strip_prefix(*init.search, '?');
    if (pattern) {
      result.search = stripped;
    } else {
      auto canonical = canonicalize_search(stripped);
      if (!canonical.ok()) return err(canonical.error());
      result.search = canonical.value();
    }
  }
  if (init.hash) {
    const std::string stripped = strip_prefix(*init.hash, '#');
    if (pattern) {
      result.hash = stripped;
    } else {
      auto canonical = canonicalize_hash(stripped);
      if (!canonical.ok()) return err(canonical.error());
      result.hash = canonical.value();
    }
  }
  return result;
}

}  // namespace base::url_pattern

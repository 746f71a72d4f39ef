#include "base/url.h"

#include <array>
#include <utility>

namespace base {
namespace {

constexpr std::array<std::pair<std::string_view, std::optional<uint16_t>>, 6> kSpecialSchemes = {{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  for (const auto& [name, port] : kSpecialSchemes) {
    if (name == scheme) return true;
  }
  return false;
}

std::optional<uint16_t> default_port(std::string_view scheme) {
  for (const auto& [name, port] : kSpecialSchemes) {
    if (name == scheme) return port;
  }
  return std::nullopt;
}

bool Url::is_special() const { return is_special_scheme(scheme); }

// https://url.spec.whatwg.org/#include-credentials
bool Url::includes_credentials() const { return !username.empty() || !password.empty(); }

// https://url.spec.whatwg.org/#concept-url-serializer
std::string Url::href() const {
  // 1. Let output be url's scheme and U+003A (:) concatenated.
  std::string output = scheme + ":";
  // 2. If url's host is non-null:
  if (host) {
    // 2.1. Append "//" to output.
    output += "//";
    // 2.2. If url includes credentials, then: append url's username; if url's
    //      password is not the empty string, append U+003A (:), followed by
    //      url's password; append U+0040 (@).
    if (includes_credentials()) {
      output += username;
      if (!password.empty()) output += ":" + password;
      output += "@";
    }
    // 2.3. Append url's host, serialized, to output.
    output += *host;
    // 2.4. If url's port is non-null, append U+003A (:) followed by url's
    //      port, serialized, to output.
    if (port) output += ":" + std::to_string(*port);
  }
  // 3. If url's host is null, url does not have an opaque path, url's path's
  //    size is greater than 1, and url's path[0] is the empty string, then
  //    append U+002F (/) followed by U+002E (.) to output.
  if (!host && !opaque_path && path.size() > 1 && path[0].empty()) output += "/.";
  // 4. Append the result of URL path serializing url to output.
  output += pathname();
  // 5. If url's query is non-null, append U+003F (?), followed by url's
  //    query, to output.
  if (query) output += "?" + *query;
  // 6. If exclude fragment is false and url's fragment is non-null, then
  //    append U+0023 (#), followed by url's fragment, to output.
  if (fragment) output += "#" + *fragment;
  // 7. Return output.
  return output;
}

// https://url.spec.whatwg.org/#concept-url-origin
std::string Url::origin() const {
  // "blob":
  //   1. If url's blob URL entry is non-null, then return url's blob URL
  //      entry's environment's origin. (There are no blob URL entries here.)
  //   2. Let pathURL be the result of parsing the result of URL path
  //      serializing url.
  //   3. If pathURL is failure, then return a new opaque origin.
  //   4. If pathURL's scheme is "http" or "https", then return pathURL's
  //      origin.
  //   5. Return a new opaque origin.
  if (scheme == "blob") {
    const std::optional<Url> path_url = parse_url(pathname());
    if (path_url && (path_url->scheme == "http" || path_url->scheme == "https")) {
      return path_url->origin();
    }
    return "null";
  }
  // "ftp", "http", "https", "ws", "wss": return the tuple origin (url's
  // scheme, url's host, url's port, null).
  if (scheme == "ftp" || scheme == "http" || scheme == "https" || scheme == "ws" ||
      scheme == "wss") {
    // https://html.spec.whatwg.org/multipage/browsers.html#ascii-serialisation-of-an-origin
    std::string output = scheme + "://" + host.value_or("");
    if (port) output += ":" + std::to_string(*port);
    return output;
  }
  // "file": unfortunate as it is, this is left as an exercise to the reader;
  // when in doubt, return a new opaque origin.
  // Otherwise: return a new opaque origin.
  return "null";
}

// https://url.spec.whatwg.org/#dom-url-protocol
std::string Url::protocol() const { return scheme + ":"; }

// https://url.spec.whatwg.org/#dom-url-host
std::string Url::host_port() const {
  // 1. Let url be this's URL.
  // 2. If url's host is null, then return the empty string.
  if (!host) return "";
  // 3. If url's port is null, return url's host, serialized.
  if (!port) return *host;
  // 4. Return url's host, serialized, followed by U+003A (:) and url's port,
  //    serialized.
  return *host + ":" + std::to_string(*port);
}

// https://url.spec.whatwg.org/#dom-url-hostname
std::string Url::hostname() const { return host.value_or(""); }

// https://url.spec.whatwg.org/#dom-url-port
std::string Url::port_text() const { return port ? std::to_string(*port) : ""; }

// https://url.spec.whatwg.org/#url-path-serializer
std::string Url::pathname() const {
  // 1. If url has an opaque path, then return url's path.
  if (opaque_path) return path.empty() ? "" : path[0];
  // 2. Let output be the empty string.
  // 3. For each segment of url's path: append U+002F (/) followed by segment
  //    to output.
  std::string output;
  for (const std::string& segment : path) output += "/" + segment;
  // 4. Return output.
  return output;
}

// https://url.spec.whatwg.org/#dom-url-search
std::string Url::search() const {
  // 1. If this's URL's query is either null or the empty string, then return
  //    the empty string.
  if (!query || query->empty()) return "";
  // 2. Return U+003F (?), followed by this's URL's query.
  return "?" + *query;
}

// https://url.spec.whatwg.org/#dom-url-hash
std::string Url::hash() const {
  // 1. If this's URL's fragment is either null or the empty string, then
  //    return the empty string.
  if (!fragment || fragment->empty()) return "";
  // 2. Return U+0023 (#), followed by this's URL's fragment.
  return "#" + *fragment;
}

}  // namespace base

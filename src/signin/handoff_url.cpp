#include "signin/handoff_url.h"

#include "base/unicode.h"

namespace signin {

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

std::string session_url(std::string_view ticket, std::string_view next, std::string_view base_url) {
  std::string url(base_url);
  url.append("/api/sso/session?ticket=");
  url.append(percent_encode(ticket));
  url.append("&next=");
  url.append(percent_encode(next));
  return url;
}

std::string normalize_next(std::string_view address) {
  // The URL parser drops every tab, line feed and carriage return, so
  // "/\t/host" would reach the browser as "//host": drop them first.
  std::string cleaned;
  cleaned.reserve(address.size());
  for (char c : address) {
    if (c != '\t' && c != '\n' && c != '\r') cleaned.push_back(c);
  }
  std::string_view text = base::is_valid_utf8(cleaned) ? base::trim_white_space(cleaned) : cleaned;
  if (size_t scheme_end = text.find("://"); scheme_end != std::string_view::npos) {
    text.remove_prefix(scheme_end + 3);
  }
  std::string result;
  size_t start = text.find_first_of("/?#");
  if (start == std::string_view::npos) {
    result = "/";
  } else if (text[start] == '/') {
    result = std::string(text.substr(start));
  } else {
    result = "/" + std::string(text.substr(start));
  }
  // Browsers read "\" like "/", so "/\host" would name another host.
  size_t run = result.find_first_not_of("/\\");
  if (run == std::string::npos) run = result.size();
  return "/" + result.substr(run);
}

}  // namespace signin

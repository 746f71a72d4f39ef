#include "manifest/admit_command.h"

#include <optional>

#include "base/url.h"

namespace manifest {
namespace {

bool any_matches(const std::vector<WindowGlob>& globs, std::string_view label) {
  for (const WindowGlob& glob : globs) {
    if (glob.matches(label)) return true;
  }
  return false;
}

bool context_agrees(const PageContext& context, const framework::CallingPage& page,
                    const std::optional<base::Url>& url) {
  if (const auto* remote = std::get_if<RemotePage>(&context)) {
    return !page.local && url && remote->pattern.matches(*url);
  }
  return page.local;
}

// The address is parsed once per call; one that does not parse matches no
// remote grant.
std::optional<base::Url> remote_url(const framework::CallingPage& page) {
  if (page.local) return std::nullopt;
  return base::parse_url(page.url);
}

bool grant_matches(const CommandGrant& grant, std::string_view window_label,
                   std::string_view webview_label, const framework::CallingPage& page,
                   const std::optional<base::Url>& url) {
  return context_agrees(grant.context, page, url) &&
         (any_matches(grant.windows, window_label) || any_matches(grant.webviews, webview_label));
}

}  // namespace

std::vector<const CommandGrant*> admit_command(const GrantTable& table, std::string_view command,
                                               std::string_view window_label,
                                               std::string_view webview_label,
                                               const framework::CallingPage& page) {
  std::vector<const CommandGrant*> matching;
  const auto entry = table.find(command);
  if (entry == table.end()) return matching;

  const std::optional<base::Url> url = remote_url(page);
  for (const CommandGrant& grant : entry->second) {
    if (grant_matches(grant, window_label, webview_label, page, url)) matching.push_back(&grant);
  }
  return matching;
}

bool admits_page(const GrantTable& table, std::string_view window_label,
                 std::string_view webview_label, const framework::CallingPage& page) {
  const std::optional<base::Url> url = remote_url(page);
  for (const auto& [command, grants] : table) {
    for (const CommandGrant& grant : grants) {
      if (grant_matches(grant, window_label, webview_label, page, url)) return true;
    }
  }
  return false;
}

}  // namespace manifest

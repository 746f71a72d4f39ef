#include "shell/permission_policy.h"

#include <webkit2/webkit2.h>

#include "base/url.h"

namespace shell {

PermissionDecision decide_permission(const char* page_address,
                                     const std::optional<std::string>& expected_host,
                                     PermissionKind kind) {
  if (page_address == nullptr || !expected_host) return PermissionDecision::Deny;
  const std::optional<base::Url> page = base::parse_url(page_address);
  if (!page || !page->host || *page->host != *expected_host) return PermissionDecision::Deny;
  if (kind == PermissionKind::Geolocation || kind == PermissionKind::UserMedia)
    return PermissionDecision::Allow;
  return PermissionDecision::Deny;
}

std::optional<std::string> expected_host(std::string_view start_address) {
  std::optional<base::Url> start = base::parse_url(start_address);
  if (!start) return std::nullopt;
  return std::move(start->host);
}

void enable_media_capture(WebKitWebView* webview) {
  g_object_ref(webview);
  if (WebKitSettings* settings = webkit_web_view_get_settings(webview)) {
    g_object_ref(settings);
    webkit_settings_set_enable_webrtc(settings, TRUE);
    webkit_settings_set_enable_media_stream(settings, TRUE);
    g_object_unref(settings);
  }
  g_object_unref(webview);
}

void connect_permission_request(WebKitWebView* webview, std::optional<std::string> host) {
  auto* block = new std::optional<std::string>(std::move(host));
  g_signal_connect_data(webview, "permission-request", G_CALLBACK(on_permission_request), block,
                        free_permission_host, static_cast<GConnectFlags>(0));
}

namespace {

PermissionKind kind_of(WebKitPermissionRequest* request) {
  const GType type = G_OBJECT_TYPE(request);
  if (g_type_is_a(type, webkit_geolocation_permission_request_get_type()))
    return PermissionKind::Geolocation;
  if (g_type_is_a(type, webkit_user_media_permission_request_get_type()))
    return PermissionKind::UserMedia;
  return PermissionKind::Other;
}

}  // namespace

gboolean on_permission_request(WebKitWebView* webview, WebKitPermissionRequest* request,
                               gpointer expected_host) {
  const auto* host = static_cast<const std::optional<std::string>*>(expected_host);
  const PermissionDecision decision =
      decide_permission(webkit_web_view_get_uri(webview),
                        host ? *host : std::optional<std::string>(), kind_of(request));
  if (decision == PermissionDecision::Allow)
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;
}

void free_permission_host(gpointer expected_host, GClosure*) {
  delete static_cast<std::optional<std::string>*>(expected_host);
}

}  // namespace shell

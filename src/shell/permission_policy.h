#pragma once

// The main web view's media-permission policy: camera, microphone and
// geolocation are granted to pages on the start address's host, everything
// else is refused. All of it runs on the GUI thread.

#include <optional>
#include <string>
#include <string_view>

#include <glib-object.h>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPermissionRequest WebKitPermissionRequest;

namespace shell {

enum class PermissionKind { Geolocation, UserMedia, Other };
enum class PermissionDecision { Allow, Deny };

// The decision for a request of `kind` while the web view shows `page_address`
// (nullptr when it has none): allow only a geolocation or user-media request
// from a page whose host equals `expected_host` byte for byte. Scheme, port,
// path and query play no part.
PermissionDecision decide_permission(const char* page_address,
                                     const std::optional<std::string>& expected_host,
                                     PermissionKind kind);

// The host the policy expects: the host of `start_address` as the URL parser
// serialises it; nullopt when it does not parse or has none.
std::optional<std::string> expected_host(std::string_view start_address);

// Switches WebRTC and media streams on; does nothing when the web view has
// no settings object.
void enable_media_capture(WebKitWebView* webview);

// Connects on_permission_request to "permission-request" with its own copy
// of `host`, released by free_permission_host when the connection goes away
// with the web view. Runs before WebKit's default handler.
void connect_permission_request(WebKitWebView* webview, std::optional<std::string> host);

// The signal handler: allows or denies `request` by decide_permission with
// the page the web view shows now, and always returns TRUE so that WebKit's
// default handling does not run.
gboolean on_permission_request(WebKitWebView* webview, WebKitPermissionRequest* request,
                               gpointer expected_host);

// The destroy notification of the connection: frees the expected host.
void free_permission_host(gpointer expected_host, GClosure* closure);

}  // namespace shell

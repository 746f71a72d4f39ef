#pragma once

// Which downloads WebKit may make, and where they go. A download goes ahead
// only when the web view's current page (the last document it committed)
// and the download's own address are both pages the permission set admits in
// that window; a navigation of a sub-frame never becomes one. A refused
// download is cancelled before it has a destination, so nothing is written.
// One let through is written into a new file of its own in the user's
// download folder (see download_destination.h), never over an existing one.
// Each refusal writes one line "download refused: CAUSE" on standard error.
// GUI thread.

#include <memory>

#include "framework/app_context.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace framework {

struct WindowCore;

// Takes every download of `web_context` through the policy; a download of
// a web view that watch_downloads has not seen is refused.
void install_download_policy(WebKitWebContext* web_context);

// Decides the downloads of `webview`, which belongs to `window`, by
// `admit_page`.
void watch_downloads(WebKitWebView* webview, const std::shared_ptr<WindowCore>& window,
                     AdmitPageFn admit_page);

}  // namespace framework

/*
 * Decides which downloads may run and where they are written. Each watched web view carries a
 * record of its window, its admission function and the address of its current document, which the
 * load handler keeps up to date. A download is checked against that record when it starts and
 * again when its response is known; only then is a file created for it. A refusal is logged to
 * standard error and the download cancelled. Attachments in sub-frames are turned away earlier, at
 * the policy decision.
 */
#include "framework/download_policy.h"

#include <webkit2/webkit2.h>

#include <iostream>
#include <string>

#include "framework/download_destination.h"
#include "framework/download_rules.h"
#include "framework/local_scheme.h"
#include "framework/window_core.h"

namespace framework {

namespace {

constexpr char kWatchKey[] = "tovri-download-watch";

// What the policy knows of one web view; owned by the web view.
struct DownloadWatch {
  // Weak, so that the web view's record does not keep the window alive; once the window is gone,
  // downloads are refused.
  std::weak_ptr<WindowCore> window;
  AdmitPageFn admit_page;
  std::string page;  // the address of the last committed document
};

// Gives null for a download without a web view and for a view that was never watched; callers must
// expect both.
DownloadWatch* watch_of(WebKitWebView* webview) {
  if (!webview) return nullptr;
  return static_cast<DownloadWatch*>(g_object_get_data(G_OBJECT(webview), kWatchKey));
}

// The folder WebKit itself would write into.
std::string download_folder() {
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // GLib returns null when the user has no download directory configured, and the home folder is
  // used instead.
  return downloads ? downloads : g_get_home_dir();
}

void log_refusal(const std::string& cause) {
  std::cerr << "download refused: " << cause << std::endl;
}

// Both the document shown and the address the bytes come from must be admitted, under the same
// window label. Whatever is missing, be it the record, the admission function, the address or the
// window, counts as a refusal.
bool admitted(WebKitDownload* download, const char* address) {
  const DownloadWatch* watch = watch_of(webkit_download_get_web_view(download));
  if (!watch || !watch->admit_page || !address) return false;
  const auto window = watch->window.lock();
  if (!window) return false;
  const CallingPage page{is_local_url(watch->page), watch->page};
  return watch->admit_page(window->label, window->label, page) &&
         watch->admit_page(window->label, window->label, download_source(address));
}

// Holds the download back from WebKit's own choice of a destination, which
// would write, until the cancellation lands.
gboolean hold_refused(WebKitDownload*, gchar*, gpointer) { return TRUE; }

// Called before on_decide_destination is connected, so hold_refused is the only handler this
// policy puts on a refused download.
void refuse(WebKitDownload* download, const std::string& cause) {
  log_refusal(cause);
  g_signal_connect(download, "decide-destination", G_CALLBACK(hold_refused), nullptr);
  webkit_download_cancel(download);
}

// The response is known now, so the address the bytes really come from
// (after any redirect) is checked too.
gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  // Without a response the address is null, which admitted refuses.
  if (!admitted(download, response ? webkit_uri_response_get_uri(response) : nullptr)) {
    log_refusal("not from an admitted page");
    webkit_download_cancel(download);
    // TRUE ends the signal's emission, so WebKit's default handler does not choose a destination
    // while the cancellation is under way.
    return TRUE;
  }
  auto path = create_download_file(download_folder(), safe_download_name(suggested ? suggested : ""));
  if (!path) {
    log_refusal(path.error());
    webkit_download_cancel(download);
    return TRUE;
  }
  // The file is the download's own, made empty just now.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, path->c_str());
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  const char* address = webkit_uri_request_get_uri(webkit_download_get_request(download));
  // Only the requested address is known at this point; a redirect may still change it, hence the
  // second check in on_decide_destination.
  if (!admitted(download, address)) return refuse(download, "not from an admitted page");
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

void on_load_changed(WebKitWebView* webview, WebKitLoadEvent load_event, gpointer) {
  // Before the commit the view may already report the address of a page that is not shown yet. A
  // navigation that turns into a download does not commit, so the record keeps naming the document
  // that was on display.
  if (load_event != WEBKIT_LOAD_COMMITTED) return;
  if (DownloadWatch* watch = watch_of(webview)) {
    const char* uri = webkit_web_view_get_uri(webview);
    watch->page = uri ? uri : "";
  }
}

// A sub-frame's response that WebKit would download is not loaded at all.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  // FALSE leaves the decision to other handlers and to WebKit's default.
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  // The main frame's own response passes here; if it becomes a download, the checks at its start
  // apply.
  if (webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) return FALSE;
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
  SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
  const char* disposition =
      headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  if (!disposition || !is_attachment(disposition)) return FALSE;
  log_refusal("from a sub-frame");
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

// Covers every web view of the context, including those never given to watch_downloads, whose
// downloads are all refused. Each call connects the handler once more, so one call per context is
// enough.
void install_download_policy(WebKitWebContext* web_context) {
  g_signal_connect(web_context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

void watch_downloads(WebKitWebView* webview, const std::shared_ptr<WindowCore>& window,
                     AdmitPageFn admit_page) {
  // The web view owns the record and deletes it when it is finalized. The handlers get no pointer
  // to it and look it up by key each time.
  g_object_set_data_full(G_OBJECT(webview), kWatchKey,
                         new DownloadWatch{window, std::move(admit_page), {}},
                         [](gpointer watch) { delete static_cast<DownloadWatch*>(watch); });
  g_signal_connect(webview, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(webview, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

}  // namespace framework

#include "framework/webview.h"

#include <webkit2/webkit2.h>

#include "framework/window.h"

namespace framework {

namespace {
std::string gone(const WindowCore& core) { return "web view `" + core.label + "` is gone"; }
}  // namespace

WebView::WebView(std::shared_ptr<WindowCore> core) : m_core(std::move(core)) {}

const std::string& WebView::label() const { return m_core->label; }
Window WebView::window() const { return Window(m_core); }

base::Result<std::string> WebView::url() const {
  if (!m_core->alive) return base::err(gone(*m_core));
  return m_core->query<std::string>([](WindowCore& core) -> base::Result<std::string> {
    const char* uri = webkit_web_view_get_uri(core.webview);
    if (!uri) return base::err("web view `" + core.label + "` has no address yet");
    return std::string(uri);
  });
}

base::Result<void> WebView::navigate(const std::string& url) {
  if (!m_core->alive) return base::err(gone(*m_core));
  return m_core->post([url](WindowCore& core) -> base::Result<void> {
    webkit_web_view_load_uri(core.webview, url.c_str());
    return {};
  });
}

base::Result<void> WebView::clear_all_browsing_data() {
  if (!m_core->alive) return base::err(gone(*m_core));
  return m_core->post([](WindowCore& core) -> base::Result<void> {
    WebKitWebsiteDataManager* manager = webkit_web_view_get_website_data_manager(core.webview);
    if (!manager) return base::err("web view `" + core.label + "` has no data store");
    webkit_website_data_manager_clear(
        manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer) {
          GError* error = nullptr;
          webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result,
                                                   &error);
          if (error) g_error_free(error);
        },
        nullptr);
    return {};
  });
}

base::Result<void> WebView::with_webview(std::function<void(WebKitWebView*)> fn) {
  if (!m_core->alive) return base::err(gone(*m_core));
  return m_core->post([fn = std::move(fn)](WindowCore& core) -> base::Result<void> {
    fn(core.webview);
    return {};
  });
}

}  // namespace framework

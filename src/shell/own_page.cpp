#include "shell/own_page.h"

#include "base/url.h"
#include "framework/webview.h"
#include "framework/window.h"
#include "shell/panel_address.h"

namespace shell {

bool is_own_page_address(const std::optional<std::string>& address,
                         std::string_view webview_label) {
  const std::optional<base::Url> panel = base::parse_url(PANEL_ADDRESS);
  if (!panel || !address) return false;
  const std::optional<base::Url> shown = base::parse_url(*address);
  if (!shown || !is_https_on_panel_host(*shown, *panel)) return false;
  return webview_label == kMainWindowLabel;
}

bool is_own_page(const framework::Window& window) {
  const framework::WebView webview = window.webview();
  base::Result<std::string> address = webview.url();
  if (!address) return false;
  return is_own_page_address(std::move(address).value(), webview.label());
}

}  // namespace shell

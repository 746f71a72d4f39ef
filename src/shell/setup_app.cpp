#include "shell/setup_app.h"

#include "base/fatal.h"
#include "base/url.h"
#include "framework/webview.h"
#include "shell/boot_lang.h"
#include "shell/init_script.h"
#include "shell/own_page.h"
#include "shell/permission_policy.h"
#include "shell/signout_watch.h"
#include "shell/start_options.h"
#include "signin/feature_switch.h"
#include "signin/signin_log.h"
#include "signin/start_handoff.h"

namespace shell {

base::Result<UpdateSlot*> update_slot(const framework::Application& app) {
  base::Result<UpdateSlotHandle*> handle = app.state<UpdateSlotHandle>();
  if (!handle) return base::err(handle.error());
  return (*handle)->get();
}

std::string first_address(std::string_view start_address) {
  if (!signin::shared_signin_enabled()) {
    signin::log_signin("start: off");
    return std::string(start_address);
  }
  signin::HandoffResult handoff = signin::start_handoff(start_address);
  if (handoff.ok()) return std::move(handoff.address);
  return std::string(start_address);
}

framework::PageAddress page_address_for(std::string_view address) {
  // Decided on the parsed address, not on the text's first bytes: the
  // start-up rule accepts an address with the scheme in capitals or with
  // leading blanks, and such an address must still open as itself.
  if (opens_as_external_address(address)) return framework::ExternalUrl{std::string(address)};
  // Only the parser's error is written: the address may be the hand-off
  // address, which carries a ticket.
  if (address.starts_with("http")) {
    if (base::Result<base::Url> url = base::parse_url_or_error(address); !url)
      base::fatal("invalid start address: " + url.error());
  }
  return framework::LocalPage{"index.html"};
}

framework::WindowOptions main_window_options(std::string title, framework::PageAddress address,
                                             std::string script) {
  framework::WindowOptions options;
  options.label = kMainWindowLabel;
  options.address = std::move(address);
  options.title = std::move(title);
  options.inner_size = kMainWindowSize;
  options.min_inner_size = kMainWindowMinSize;
  options.maximized = true;
  options.visible = true;
  options.initialization_scripts.push_back(std::move(script));
  return options;
}

base::Result<void> setup_app(framework::Application& app, SetupState state) {
  app.manage<UpdateSlotHandle>(std::make_shared<UpdateSlot>());

  const std::string first = first_address(state.start_address);
  framework::PageAddress address = page_address_for(first);
  // The page globals always name start_address, never the hand-off address.
  std::string script = main_window_init_script(state.start_address, boot_lang());

  base::Result<framework::Window> created = app.create_window(
      main_window_options(std::move(state.title), std::move(address), std::move(script)));
  if (!created) return base::err(created.error());
  framework::Window window = std::move(created).value();
  framework::WebView webview = window.webview();

  // On the GUI thread both run before with_webview returns; a failure (the
  // window already gone) leaves nothing to configure.
  (void)webview.with_webview(enable_media_capture);
  if (opens_as_external_address(state.start_address)) {
    (void)webview.with_webview([host = expected_host(state.start_address)](WebKitWebView* view) {
      connect_permission_request(view, host);
    });
  }

  if (signin::shared_signin_enabled()) attach_signout_watch(window, std::string(state.start_address));
  return {};
}

}  // namespace shell

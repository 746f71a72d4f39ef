#include "shell/panel_address.h"

namespace shell {

bool is_https_on_panel_host(const base::Url& url, const base::Url& panel) {
  return url.scheme == "https" && url.host.has_value() && panel.host.has_value() &&
         *url.host == *panel.host;
}

}  // namespace shell

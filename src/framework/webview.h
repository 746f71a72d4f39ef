#pragma once

// A handle of a window's web view (each window has exactly one, with the
// window's label). Safe to copy and use from any thread, with the same rules
// as Window: immediate on the GUI thread, posted otherwise, value-returning
// operations wait; "web view `LABEL` is gone" once its window was destroyed.

#include <functional>
#include <memory>
#include <string>

#include "base/result.h"

typedef struct _WebKitWebView WebKitWebView;

namespace framework {

struct WindowCore;
class Window;

class WebView {
 public:
  explicit WebView(std::shared_ptr<WindowCore> core);

  const std::string& label() const;
  Window window() const;

  // The address the web view shows now; fails when it has none yet.
  base::Result<std::string> url() const;
  // Loads `url` into the top frame.
  base::Result<void> navigate(const std::string& url);
  // Clears every kind of website data of all time from the web view's data
  // store. A failure of WebKit's own clearing is not reported.
  base::Result<void> clear_all_browsing_data();
  // Runs `fn` with the WebKit web view on the GUI thread: at once there,
  // otherwise posted without waiting.
  base::Result<void> with_webview(std::function<void(WebKitWebView*)> fn);

 private:
  std::shared_ptr<WindowCore> m_core;
};

}  // namespace framework

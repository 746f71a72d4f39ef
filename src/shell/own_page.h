#pragma once

// The test whether a command comes from the application's own panel page in
// its main window.

#include <optional>
#include <string>
#include <string_view>

namespace framework {
class Window;
}

namespace shell {

// The label of the main window, the only label that passes is_own_page.
inline constexpr char kMainWindowLabel[] = "main";

// True only when `address` (the web view's current address; nullopt when it
// could not be read) parses with the scheme "https" and a host equal to
// PANEL_ADDRESS's host, and `webview_label` is exactly "main". Port, user
// information, path, query and fragment are not compared.
bool is_own_page_address(const std::optional<std::string>& address, std::string_view webview_label);

// The same for the calling window: reads its web view's current address (from
// a worker thread this waits for the GUI thread). Every failure gives false.
bool is_own_page(const framework::Window& window);

}  // namespace shell

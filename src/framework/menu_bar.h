#pragma once

// Menu bars of windows: a window shows its own menu, or else the
// application's menu, in a menu bar above its web view. Accelerators of the
// items work in that window. GUI thread.

#include <memory>

namespace framework {

struct AppCore;
struct WindowCore;
class MenuItem;
class MenuBar;

// Sets the application's menu: every window without a menu of its own
// shows it, windows opened later included.
void set_app_menu(AppCore& app, std::shared_ptr<MenuItem> menu);
// Gives `window` a menu of its own, which it keeps when the application's
// menu changes.
void set_window_menu(AppCore& app, WindowCore& window, std::shared_ptr<MenuItem> menu);
// A new window takes the application's menu, if there is one.
void show_app_menu(AppCore& app, WindowCore& window);
// The window is being destroyed: its menu bar goes first.
void drop_menu_bar(WindowCore& window);

}  // namespace framework

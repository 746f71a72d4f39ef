/*
 * Puts a menu bar into a window's layout and decides which menu each window shows. A MenuBar is
 * held by its WindowCore and ties together the GTK bar, an accelerator group and a MenuView.
 * Setting a menu goes through show, which replaces the bar, and own_menu decides whether the
 * application's menu reaches a window.
 */
#include "framework/menu_bar.h"

#include <gtk/gtk.h>

#include "framework/app_core.h"
#include "framework/menu.h"
#include "framework/menu_view.h"
#include "framework/window_core.h"

namespace framework {

class MenuBar {
 public:
  MenuBar(AppCore& app, WindowCore& window, std::shared_ptr<MenuItem> menu)
      : m_window(window.gtk_window),
        m_accel_group(gtk_accel_group_new()),
        m_bar(gtk_menu_bar_new()) {
    gtk_window_add_accel_group(m_window, m_accel_group);
    gtk_box_pack_start(window.layout, m_bar, FALSE, FALSE, 0);
    // Packing puts the bar after the children already in the box; index 0 moves it ahead of them.
    gtk_box_reorder_child(window.layout, m_bar, 0);
    m_view = MenuView::create(app.weak_from_this(), std::move(menu), GTK_MENU_SHELL(m_bar),
                              m_accel_group, window.weak_from_this());
    gtk_widget_show(m_bar);
  }
  // The view goes first, while the bar and accelerator group it was given still exist. The box
  // owns the bar widget, so that is destroyed, while the group's creation reference is released
  // here.
  ~MenuBar() {
    m_view.reset();
    gtk_window_remove_accel_group(m_window, m_accel_group);
    gtk_widget_destroy(m_bar);
    g_object_unref(m_accel_group);
  }
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  const std::shared_ptr<MenuItem>& menu() const { return m_view->menu(); }

 private:
  // Holds no reference, and the destructor still uses it, so the MenuBar must go before the GTK
  // window does.
  GtkWindow* m_window;
  GtkAccelGroup* m_accel_group;
  GtkWidget* m_bar;
  std::shared_ptr<MenuView> m_view;
};

namespace {

// A null menu leaves the window without a bar. Showing the same menu again keeps the existing bar.
void show(AppCore& app, WindowCore& window, const std::shared_ptr<MenuItem>& menu) {
  if (!window.alive || !window.gtk_window || !window.layout) return;
  if (window.menu_bar && menu && window.menu_bar->menu() == menu) return;
  window.menu_bar.reset();
  if (menu) window.menu_bar = std::make_shared<MenuBar>(app, window, menu);
}

}  // namespace

void set_app_menu(AppCore& app, std::shared_ptr<MenuItem> menu) {
  app.app_menu = std::move(menu);
  std::vector<std::shared_ptr<WindowCore>> windows;
  {
    // The lock covers only the copying, so show runs without it; the copied pointers keep the
    // windows alive meanwhile.
    std::lock_guard lock(app.windows_mutex);
    for (const auto& [label, window] : app.windows) windows.push_back(window);
  }
  for (const auto& window : windows)
    if (!window->own_menu) show(app, *window, app.app_menu);
}

void set_window_menu(AppCore& app, WindowCore& window, std::shared_ptr<MenuItem> menu) {
  // Set for a null menu too, so a window given none stays without a bar when the application's
  // menu changes.
  window.own_menu = true;
  show(app, window, menu);
}

void show_app_menu(AppCore& app, WindowCore& window) {
  if (app.app_menu && !window.own_menu) show(app, window, app.app_menu);
}

void drop_menu_bar(WindowCore& window) { window.menu_bar.reset(); }

}  // namespace framework

#pragma once

// Shows a menu model in a GTK menu shell (a menu bar or a popup menu) and
// keeps it in step: every change of the model rebuilds the shell's items
// from an idle source, once however many changes came. Picking an item
// activates it (menu_activation.h) on the view's window. GUI thread.

#include <memory>

#include "framework/menu.h"

typedef struct _GtkMenuShell GtkMenuShell;
typedef struct _GtkAccelGroup GtkAccelGroup;

namespace framework {

struct AppCore;
struct WindowCore;

class MenuView : public std::enable_shared_from_this<MenuView> {
 public:
  // `accel_group` (may be null) receives the items' accelerators. The view
  // holds references of the shell and the group, and the menu.
  static std::shared_ptr<MenuView> create(std::weak_ptr<AppCore> app, std::shared_ptr<MenuItem> menu,
                                          GtkMenuShell* shell, GtkAccelGroup* accel_group,
                                          std::weak_ptr<WindowCore> window);
  ~MenuView();
  MenuView(const MenuView&) = delete;
  MenuView& operator=(const MenuView&) = delete;

  const std::shared_ptr<MenuItem>& menu() const { return m_menu; }
  GtkMenuShell* shell() const { return m_shell; }

 private:
  MenuView(std::weak_ptr<AppCore> app, std::shared_ptr<MenuItem> menu, GtkMenuShell* shell,
           GtkAccelGroup* accel_group, std::weak_ptr<WindowCore> window);
  void rebuild();
  void schedule_rebuild();
  void fill(GtkMenuShell* shell, const MenuItem& menu);

  std::weak_ptr<AppCore> m_app;
  std::shared_ptr<MenuItem> m_menu;
  GtkMenuShell* m_shell;
  GtkAccelGroup* m_accel_group;
  std::weak_ptr<WindowCore> m_window;
  MenuItem::ObserverId m_observer = 0;
  bool m_rebuild_pending = false;
};

}  // namespace framework

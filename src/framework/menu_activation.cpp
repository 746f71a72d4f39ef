/*
 * Turns a picked menu item into its effect. The overload that takes an id finds the item and hands
 * it to the other one, which refuses containers and disabled items. It then either runs a
 * predefined action on the window, or flips a check item where needed and emits the page event.
 * Predefined actions report nothing back, so the result is success even when there was no window
 * to act on.
 */
#include "framework/menu_activation.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "framework/window_core.h"

namespace framework {

namespace {

// Null means the item is not an editing command, and run_predefined goes on to the window actions.
const char* editing_command(PredefinedItem item) {
  switch (item) {
    case PredefinedItem::Undo: return WEBKIT_EDITING_COMMAND_UNDO;
    case PredefinedItem::Redo: return WEBKIT_EDITING_COMMAND_REDO;
    case PredefinedItem::Cut: return WEBKIT_EDITING_COMMAND_CUT;
    case PredefinedItem::Copy: return WEBKIT_EDITING_COMMAND_COPY;
    case PredefinedItem::Paste: return WEBKIT_EDITING_COMMAND_PASTE;
    case PredefinedItem::SelectAll: return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    default: return nullptr;
  }
}

void run_predefined(const Application& app, PredefinedItem item,
                    const std::shared_ptr<WindowCore>& window) {
  // Quit comes before the window test because a tray menu passes no window and must still be able
  // to end the application.
  if (item == PredefinedItem::Quit) {
    (void)Application(app).exit(0);
    return;
  }
  if (!window || !window->alive || !window->gtk_window) return;
  if (const char* command = editing_command(item)) {
    if (window->webview) webkit_web_view_execute_editing_command(window->webview, command);
    return;
  }
  GtkWindow* gtk = window->gtk_window;
  switch (item) {
    case PredefinedItem::Minimize: gtk_window_iconify(gtk); break;
    case PredefinedItem::Maximize:
      if (gtk_window_is_maximized(gtk))
        gtk_window_unmaximize(gtk);
      else
        gtk_window_maximize(gtk);
      break;
    case PredefinedItem::Fullscreen:
      if (window->window_state & GDK_WINDOW_STATE_FULLSCREEN)
        gtk_window_unfullscreen(gtk);
      else
        gtk_window_fullscreen(gtk);
      break;
    // Asks for the close as the window's own close button would, so a delete-event handler can
    // still keep the window open.
    case PredefinedItem::CloseWindow: gtk_window_close(gtk); break;
    default: break;
  }
}

}  // namespace

base::Result<void> activate_menu_item(const Application& app, MenuItem& item,
                                      const std::shared_ptr<WindowCore>& window) {
  if (item.has_items())
    return base::err("menu item `" + item.id() + "` is a menu and cannot be activated");
  if (!item.enabled()) return base::err("menu item `" + item.id() + "` is disabled");
  if (auto predefined = item.predefined()) {
    run_predefined(app, *predefined, window);
    return {};
  }
  // Flipped before the event goes out, so the model already has the new state when pages hear of
  // it. The result can be dropped: set_checked fails only for other kinds.
  if (item.kind() == MenuKind::Check) (void)item.set_checked(!item.checked());
  EventPayload payload;
  payload["id"] = item.id();
  return Application(app).emit(kMenuEvent, payload);
}

base::Result<void> activate_menu_item(const Application& app, MenuItem& menu, std::string_view id,
                                      const std::shared_ptr<WindowCore>& window) {
  auto item = menu.find(id);
  if (!item) return base::err("menu item `" + std::string(id) + "` is not in the menu");
  return activate_menu_item(app, *item, window);
}

}  // namespace framework

/*
 * Shows a menu model as a GTK popup over a window's web view. popup_menu works out a point in the
 * toplevel's coordinates, fills a new GtkMenu through a MenuView and hands both to a
 * heap-allocated Popup. The menu's "deactivate" signal then queues an idle callback, which frees
 * that record, destroys the widget and gives back the reference taken at creation.
 */
#include "framework/menu_popup.h"

#include <gtk/gtk.h>

#include <cmath>

#include "framework/app_core.h"
#include "framework/menu.h"
#include "framework/menu_view.h"
#include "framework/window_core.h"

namespace framework {

namespace {

struct Popup {
  std::shared_ptr<MenuView> view;
  GtkWidget* menu;
};

// Picking an item deactivates the menu before it activates the item, so the
// popup is dropped later, from an idle source.
void on_deactivate(GtkMenuShell* shell, gpointer data) {
  // A second "deactivate" would queue a second idle callback and free the same Popup twice, so the
  // handler goes first.
  g_signal_handlers_disconnect_by_data(shell, data);
  g_idle_add(
      [](gpointer data) -> gboolean {
        // The widget pointer is copied out because it is still needed after the Popup is deleted.
        auto* popup = static_cast<Popup*>(data);
        GtkWidget* menu = popup->menu;
        delete popup;
        gtk_widget_destroy(menu);
        g_object_unref(menu);
        return G_SOURCE_REMOVE;
      },
      data);
}

}  // namespace

base::Result<void> popup_menu(AppCore& app, WindowCore& window, std::shared_ptr<MenuItem> menu,
                              std::optional<std::pair<double, double>> at) {
  if (!window.alive || !window.webview) return base::err(window.gone_text());
  GtkWidget* target = GTK_WIDGET(window.webview);
  GtkWidget* toplevel = GTK_WIDGET(window.gtk_window);
  GdkWindow* gdk_window = gtk_widget_get_window(toplevel);
  if (!gdk_window || !gtk_widget_get_mapped(target))
    return base::err("window `" + window.label + "` is not shown");
  GdkRectangle rect{0, 0, 1, 1};
  if (at) {
    // From the web view's corner to the window's, below any menu bar.
    gtk_widget_translate_coordinates(target, toplevel, static_cast<int>(std::lround(at->first)),
                                     static_cast<int>(std::lround(at->second)), &rect.x, &rect.y);
  } else {
    // With no seat or pointer device the rectangle stays at 0,0, the window's corner.
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk_window));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer) gdk_window_get_device_position(gdk_window, pointer, &rect.x, &rect.y, nullptr);
  }
  GtkWidget* widget = gtk_menu_new();
  g_object_ref_sink(widget);
  gtk_menu_attach_to_widget(GTK_MENU(widget), target, nullptr);
  auto* popup = new Popup{MenuView::create(app.weak_from_this(), std::move(menu),
                                           GTK_MENU_SHELL(widget), nullptr,
                                           window.weak_from_this()),
                          widget};
  g_signal_connect(widget, "deactivate", G_CALLBACK(on_deactivate), popup);
  // Both anchors are the top left corner, so the menu opens to the right of and below the point.
  gtk_menu_popup_at_rect(GTK_MENU(widget), gdk_window, &rect, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, nullptr);
  return {};
}

}  // namespace framework

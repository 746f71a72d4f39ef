/*
 * Turns a tree of MenuItem objects into GTK widgets inside a given shell and wires picks back to
 * the model. create fills the shell once and observes the menu; later changes go through
 * schedule_rebuild to rebuild, which throws away the old widgets and lets fill walk the tree
 * again. Each clickable widget carries its own Activation record, from which on_activate finds the
 * app, item and window. These records and the queued sources hold weak pointers, so they keep
 * neither the model nor the view alive.
 */
#include "framework/menu_view.h"

#include <gtk/gtk.h>

#include "framework/app_core.h"
#include "framework/gobject_ptr.h"
#include "framework/menu_activation.h"

namespace framework {

namespace {

constexpr int kIconSize = 16;

// Freed together with the signal closure, so it can outlast the view that made it.
struct Activation {
  std::weak_ptr<AppCore> app;
  std::weak_ptr<MenuItem> item;
  std::weak_ptr<WindowCore> window;
};

void on_activate(GtkMenuItem*, gpointer data) {
  auto* activation = static_cast<Activation*>(data);
  auto app = activation->app.lock();
  auto item = activation->item.lock();
  // A missing app or item makes the pick a no-op, while a missing window is passed on as null.
  if (!app || !item) return;
  (void)activate_menu_item(Application(app), *item, activation->window.lock());
}

// Icons are only scaled down, keeping their proportions: 64x32 gives a scale of 0.25 and so 16x8.
// A 64x2 image would come out as 16x0, hence the lower bound of 1 on each side.
GtkWidget* icon_widget(const Image& image) {
  GObjectPtr<GdkPixbuf> pixbuf(image.to_pixbuf(), Adopt::Take);
  if (image.width() > kIconSize || image.height() > kIconSize) {
    double scale = static_cast<double>(kIconSize) / std::max(image.width(), image.height());
    int width = std::max(1, static_cast<int>(image.width() * scale));
    int height = std::max(1, static_cast<int>(image.height() * scale));
    pixbuf = GObjectPtr<GdkPixbuf>(
        gdk_pixbuf_scale_simple(pixbuf.get(), width, height, GDK_INTERP_BILINEAR), Adopt::Take);
  }
  return gtk_image_new_from_pixbuf(pixbuf.get());
}

GtkWidget* widget_for(const MenuItem& item) {
  if (item.predefined() == PredefinedItem::Separator) return gtk_separator_menu_item_new();
  if (item.kind() == MenuKind::Check) {
    GtkWidget* check = gtk_check_menu_item_new_with_label(item.text().c_str());
    // Before the activation handler is connected: setting it activates.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(check), item.checked());
    return check;
  }
  if (item.kind() != MenuKind::Icon) return gtk_menu_item_new_with_label(item.text().c_str());
  GtkWidget* widget = gtk_menu_item_new();
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  if (item.icon()) gtk_box_pack_start(GTK_BOX(box), icon_widget(*item.icon()), FALSE, FALSE, 0);
  GtkWidget* label = gtk_accel_label_new(item.text().c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  // A hand-built box has no label that GTK could show the shortcut on by itself, so the accel
  // label is told whose accelerator to display.
  gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), widget);
  gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(widget), box);
  return widget;
}

}  // namespace

MenuView::MenuView(std::weak_ptr<AppCore> app, std::shared_ptr<MenuItem> menu, GtkMenuShell* shell,
                   GtkAccelGroup* accel_group, std::weak_ptr<WindowCore> window)
    : m_app(std::move(app)),
      m_menu(std::move(menu)),
      m_shell(GTK_MENU_SHELL(g_object_ref_sink(shell))),
      m_accel_group(accel_group ? GTK_ACCEL_GROUP(g_object_ref(accel_group)) : nullptr),
      m_window(std::move(window)) {}

std::shared_ptr<MenuView> MenuView::create(std::weak_ptr<AppCore> app,
                                           std::shared_ptr<MenuItem> menu, GtkMenuShell* shell,
                                           GtkAccelGroup* accel_group,
                                           std::weak_ptr<WindowCore> window) {
  std::shared_ptr<MenuView> view(
      new MenuView(std::move(app), std::move(menu), shell, accel_group, std::move(window)));
  // The view owns the menu, so an observer with a strong pointer back could keep both alive for
  // good.
  std::weak_ptr<MenuView> weak = view;
  view->m_observer = view->m_menu->observe([weak](const MenuItem&, MenuChange) {
    if (auto self = weak.lock()) self->schedule_rebuild();
  });
  view->rebuild();
  return view;
}

MenuView::~MenuView() {
  m_menu->unobserve(m_observer);
  if (m_accel_group) g_object_unref(m_accel_group);
  g_object_unref(m_shell);
}

// Several changes before the idle source runs give one rebuild, as the flag turns the later ones
// away. The heap-allocated weak pointer is freed by the source's destroy notify, whether or not
// the view was still there.
void MenuView::schedule_rebuild() {
  if (m_rebuild_pending) return;
  m_rebuild_pending = true;
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        if (auto view = static_cast<std::weak_ptr<MenuView>*>(data)->lock()) {
          // Cleared before rebuilding, so a change reported during the rebuild queues another one
          // instead of being lost.
          view->m_rebuild_pending = false;
          view->rebuild();
        }
        return G_SOURCE_REMOVE;
      },
      new std::weak_ptr<MenuView>(weak_from_this()),
      [](gpointer data) { delete static_cast<std::weak_ptr<MenuView>*>(data); });
}

void MenuView::rebuild() {
  gtk_container_foreach(
      GTK_CONTAINER(m_shell), [](GtkWidget* child, gpointer) { gtk_widget_destroy(child); },
      nullptr);
  fill(m_shell, *m_menu);
}

void MenuView::fill(GtkMenuShell* shell, const MenuItem& menu) {
  for (const auto& item : menu.items()) {
    GtkWidget* widget = widget_for(*item);
    gtk_widget_set_sensitive(widget, item->enabled());
    // An item with children gets no accelerator and, below, no activation handler: it only opens
    // its submenu.
    if (m_accel_group && item->accelerator() && !item->has_items())
      gtk_widget_add_accelerator(widget, "activate", m_accel_group, item->accelerator()->key,
                                 static_cast<GdkModifierType>(item->accelerator()->modifiers),
                                 GTK_ACCEL_VISIBLE);
    if (item->has_items()) {
      GtkWidget* submenu = gtk_menu_new();
      if (m_accel_group) gtk_menu_set_accel_group(GTK_MENU(submenu), m_accel_group);
      fill(GTK_MENU_SHELL(submenu), *item);
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
    } else if (!item->predefined() || item->predefined() != PredefinedItem::Separator) {
      g_signal_connect_data(widget, "activate", G_CALLBACK(on_activate),
                            new Activation{m_app, item, m_window},
                            [](gpointer data, GClosure*) { delete static_cast<Activation*>(data); },
                            G_CONNECT_DEFAULT);
    }
    gtk_widget_show_all(widget);
    gtk_menu_shell_append(shell, widget);
  }
}

}  // namespace framework

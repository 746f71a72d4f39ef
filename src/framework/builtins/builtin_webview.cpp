/*
 * Answers the commands of the webview group. The list command gives the label of each window,
 * while position and size read the view widget's GTK allocation and reply in physical pixels. A
 * true return means the invoke has been answered, whether resolved or rejected; false leaves it
 * untouched for the caller.
 */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "framework/builtins/builtin_geometry.h"
#include "framework/builtins/builtins.h"
#include "framework/invoke.h"

namespace framework {

bool webview_command(Invoke& invoke, std::string_view name) {
  if (name == "list") {
    nlohmann::json list = nlohmann::json::array();
    for (const Window& window : invoke.app().windows())
      list.push_back({{"label", window.label()}, {"windowLabel", window.label()}});
    return invoke.resolve(list), true;
  }
  if (name != "position" && name != "size") return false;  // the developer tools stay closed

  auto label = invoke.arg<std::optional<std::string>>("label");
  if (!label) return invoke.reject(label.error()), true;
  // Without a label the command applies to the window that sent it.
  std::optional<Window> window = *label ? invoke.app().window(**label) : invoke.window();
  if (!window) return invoke.reject("webview not found"), true;
  auto core = window->core();
  if (!core->alive) return invoke.reject("web view `" + core->label + "` is gone"), true;

  GtkWidget* view = GTK_WIDGET(core->webview);
  GtkAllocation allocation;
  gtk_widget_get_allocation(view, &allocation);
  // GTK allocations are in logical pixels: a width of 800 at scale factor 2 is answered as 1600.
  int scale = gtk_widget_get_scale_factor(view);
  if (name == "position") return invoke.resolve(position_json(allocation.x * scale, allocation.y * scale)), true;
  return invoke.resolve(size_json(allocation.width * scale, allocation.height * scale)), true;
}

}  // namespace framework

#include "manifest/builtin_commands.h"

#include <array>

namespace manifest {
namespace {

constexpr std::string_view kPathDefault[] = {
    "basename", "dirname",   "extname", "is_absolute",
    "join",     "normalize", "resolve", "resolve_directory",
};

constexpr std::string_view kEventDefault[] = {"emit", "emit_to", "listen", "unlisten"};

// Only the getters and the internal maximize toggle are granted; everything
// that creates, closes or changes a window goes through the application's
// own commands instead.
constexpr std::string_view kWindowDefault[] = {
    "list",
    "label",
    "monitors",
    "current_monitor",
    "primary_monitor",
    "monitor_from_point",
    "scale_factor",
    "inner_position",
    "outer_position",
    "inner_size",
    "outer_size",
    "size_constraints",
    "theme",
    "title",
    "is_always_on_top",
    "is_closable",
    "is_decorated",
    "is_enabled",
    "is_focused",
    "is_fullscreen",
    "is_maximizable",
    "is_maximized",
    "is_minimizable",
    "is_minimized",
    "is_resizable",
    "is_visible",
    "cursor_position",
    "toggle_maximize",
};

constexpr std::string_view kWindowOther[] = {
    "create",
    "close",
    "destroy",
    "show",
    "hide",
    "center",
    "set_focus",
    "minimize",
    "unminimize",
    "maximize",
    "unmaximize",
    "request_user_attention",
    "set_resizable",
    "set_maximizable",
    "set_minimizable",
    "set_closable",
    "set_enabled",
    "set_title",
    "set_decorations",
    "set_shadow",
    "set_effects",
    "set_always_on_top",
    "set_always_on_bottom",
    "set_visible_on_all_workspaces",
    "set_content_protected",
    "set_size",
    "set_min_size",
    "set_max_size",
    "set_size_constraints",
    "set_position",
    "set_fullscreen",
    "set_simple_fullscreen",
    "set_skip_taskbar",
    "set_cursor_grab",
    "set_cursor_visible",
    "set_cursor_icon",
    "set_cursor_position",
    "set_ignore_cursor_events",
    "start_dragging",
    "start_resize_dragging",
    "set_progress_bar",
    "set_badge_count",
    "set_badge_label",
    "set_overlay_icon",
    "set_icon",
    "set_title_bar_style",
    "set_theme",
    "set_background_color",
    "set_focusable",
    "toggle_fullscreen",
};

constexpr std::string_view kWebviewDefault[] = {"list", "position", "size", "toggle_devtools"};

constexpr std::string_view kWebviewOther[] = {
    "create_webview",
    "create_webview_window",
    "close",
    "hide",
    "show",
    "set_position",
    "set_size",
    "set_focus",
    "set_zoom",
    "reparent",
    "print",
    "set_auto_resize",
    "set_background_color",
    "clear_all_browsing_data",
};

constexpr std::string_view kAppDefault[] = {
    "name",
    "version",
    "identifier",
    "bundle_type",
    "framework_version",
    "supports_multiple_windows",
    "register_listener",
    "remove_listener",
};

constexpr std::string_view kAppOther[] = {
    "hide",
    "show",
    "set_theme",
    "set_dock_visibility",
    "data_store_list",
    "remove_data_store",
    "default_window_icon",
};

constexpr std::string_view kImageDefault[] = {"new", "from_bytes", "from_path", "rgba", "size"};

constexpr std::string_view kResourcesDefault[] = {"close"};

// The menu and tray default sets are the whole groups.
constexpr std::string_view kMenuDefault[] = {
    "new",
    "append",
    "prepend",
    "insert",
    "remove",
    "remove_at",
    "items",
    "get",
    "popup",
    "create_default",
    "set_as_app_menu",
    "set_as_window_menu",
    "text",
    "set_text",
    "is_enabled",
    "set_enabled",
    "set_accelerator",
    "is_checked",
    "set_checked",
    "set_icon",
    "set_as_macos_windows_menu",
    "set_as_macos_help_menu",
};

constexpr std::string_view kTrayDefault[] = {
    "new",
    "get_by_id",
    "remove_by_id",
    "set_icon",
    "set_icon_as_template",
    "set_menu",
    "set_title",
    "set_tooltip",
    "set_visible",
    "set_show_menu_on_left_click",
    "set_temp_dir_path",
    "list",
};

constexpr std::span<const std::string_view> none() { return {}; }

constexpr std::array kGroups = {
    BuiltinGroup{"path", kPathDefault, none()},
    BuiltinGroup{"event", kEventDefault, none()},
    BuiltinGroup{"window", kWindowDefault, kWindowOther},
    BuiltinGroup{"webview", kWebviewDefault, kWebviewOther},
    BuiltinGroup{"app", kAppDefault, kAppOther},
    BuiltinGroup{"image", kImageDefault, none()},
    BuiltinGroup{"resources", kResourcesDefault, none()},
    BuiltinGroup{"menu", kMenuDefault, none()},
    BuiltinGroup{"tray", kTrayDefault, none()},
};

}  // namespace

std::span<const BuiltinGroup> builtin_groups() { return kGroups; }

std::string builtin_command_name(std::string_view group, std::string_view command) {
  std::string name(group);
  name += '.';
  name += command;
  return name;
}

}  // namespace manifest

#pragma once

// The built-in command groups, named "group.name". Each group function
// answers the commands of its group that it knows and returns false for the
// rest, which the channel then answers "Command NAME not found". All run on
// the GUI thread.

#include <string_view>

namespace framework {

class Invoke;

// Whether `command` names one of the built-in groups (app, event, image,
// menu, path, resources, tray, webview, window).
bool is_builtin_command(std::string_view command);
bool run_builtin_command(Invoke& invoke);

bool app_command(Invoke& invoke, std::string_view name);
bool event_command(Invoke& invoke, std::string_view name);
bool path_command(Invoke& invoke, std::string_view name);
bool resources_command(Invoke& invoke, std::string_view name);
bool tray_command(Invoke& invoke, std::string_view name);
bool webview_command(Invoke& invoke, std::string_view name);
bool window_command(Invoke& invoke, std::string_view name);

}  // namespace framework

#include "shell/open_app_window.h"

#include <glib.h>

#include <filesystem>
#include <system_error>

#include "base/url.h"
#include "shell/panel_address.h"

namespace shell {

base::Result<std::string> second_instance_address(std::string_view url) {
  const std::optional<base::Url> panel = base::parse_url(PANEL_ADDRESS);
  if (!panel) return base::err(kNoPanelAddress);
  const std::optional<base::Url> parsed = base::parse_url(url);
  if (!parsed) return base::err(kBadAddress);
  if (!is_https_on_panel_host(*parsed, *panel)) return base::err(kForeignHostRefused);
  return parsed->href();
}

base::Result<int> start_second_instance(const std::string& program, const std::string& address) {
  std::string program_arg = program;
  std::string address_arg = address;
  char* argv[] = {program_arg.data(), address_arg.data(), nullptr};
  GPid pid = 0;
  GError* error = nullptr;
  // Standard output and error are inherited by default; standard input has
  // to be asked for. Other descriptors of this process are not passed on.
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD |
                                              G_SPAWN_CHILD_INHERITS_STDIN);
  if (!g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, &pid, &error)) {
    std::string text = error ? error->message : "cannot start the program";
    g_clear_error(&error);
    return base::err(std::move(text));
  }
  // Nothing waits for the instance, so without a watch its exit would leave a
  // zombie behind for as long as this process runs.
  g_child_watch_add(pid, [](GPid ended, gint, gpointer) { g_spawn_close_pid(ended); }, nullptr);
  return static_cast<int>(pid);
}

base::Result<nlohmann::json> tovri_open_app_window(const std::string& url) {
  base::Result<std::string> address = second_instance_address(url);
  if (!address) return base::err(address.error());
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return base::err(error.message());
  base::Result<int> started = start_second_instance(program.string(), *address);
  if (!started) return base::err(started.error());
  return nlohmann::json(nullptr);
}

}  // namespace shell

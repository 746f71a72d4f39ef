/*
 * Maps folder names used by pages to paths on this desktop. UserDirs::from_environment takes a
 * snapshot of GLib's answers, and base_directory only picks from the snapshot it is given, so it
 * asks the system nothing. An empty string stands for an unknown folder inside UserDirs and
 * becomes nullopt on the way out.
 */
#include "framework/base_directory.h"

#include <glib.h>

namespace framework {

namespace {

// GLib returns null for a special folder that is not configured, and a std::string must not be
// built from null.
std::string text(const char* value) { return value ? value : ""; }

std::optional<std::string> known(const std::string& dir) {
  if (dir.empty()) return std::nullopt;
  return dir;
}

// An empty child is refused too. Without an identifier, "AppConfig" would otherwise name the
// shared config folder itself.
std::optional<std::string> under(const std::string& dir, std::string_view child) {
  if (dir.empty() || child.empty()) return std::nullopt;
  return dir + "/" + std::string(child);
}

}  // namespace

UserDirs UserDirs::from_environment() {
  UserDirs dirs;
  dirs.home = text(g_get_home_dir());
  dirs.config = text(g_get_user_config_dir());
  dirs.data = text(g_get_user_data_dir());
  dirs.cache = text(g_get_user_cache_dir());
  dirs.runtime = text(g_get_user_runtime_dir());
  dirs.temp = text(g_get_tmp_dir());
  dirs.desktop = text(g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP));
  dirs.documents = text(g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS));
  dirs.downloads = text(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD));
  dirs.music = text(g_get_user_special_dir(G_USER_DIRECTORY_MUSIC));
  dirs.pictures = text(g_get_user_special_dir(G_USER_DIRECTORY_PICTURES));
  dirs.public_share = text(g_get_user_special_dir(G_USER_DIRECTORY_PUBLIC_SHARE));
  dirs.templates = text(g_get_user_special_dir(G_USER_DIRECTORY_TEMPLATES));
  dirs.videos = text(g_get_user_special_dir(G_USER_DIRECTORY_VIDEOS));
  return dirs;
}

// Names are matched exactly, including case: "Home" is known and "home" gives nullopt.
std::optional<std::string> base_directory(std::string_view name, const UserDirs& dirs,
                                          std::string_view identifier) {
  if (name == "Home") return known(dirs.home);
  if (name == "Config") return known(dirs.config);
  // Both names give the same folder here, as do "AppData" and "AppLocalData" below.
  if (name == "Data" || name == "LocalData") return known(dirs.data);
  if (name == "Cache") return known(dirs.cache);
  if (name == "Runtime") return known(dirs.runtime);
  if (name == "Temp") return known(dirs.temp);
  if (name == "Desktop") return known(dirs.desktop);
  if (name == "Document") return known(dirs.documents);
  if (name == "Download") return known(dirs.downloads);
  if (name == "Audio") return known(dirs.music);
  if (name == "Picture") return known(dirs.pictures);
  if (name == "Public") return known(dirs.public_share);
  if (name == "Template") return known(dirs.templates);
  if (name == "Video") return known(dirs.videos);
  if (name == "Font") return under(dirs.data, "fonts");
  if (name == "AppConfig") return under(dirs.config, identifier);
  if (name == "AppData" || name == "AppLocalData") return under(dirs.data, identifier);
  if (name == "AppCache") return under(dirs.cache, identifier);
  // With data "/home/u/.local/share" and identifier "org.demo" this gives
  // "/home/u/.local/share/org.demo/logs".
  if (name == "AppLog") {
    auto app_data = under(dirs.data, identifier);
    if (!app_data) return std::nullopt;
    return *app_data + "/logs";
  }
  return std::nullopt;
}

}  // namespace framework

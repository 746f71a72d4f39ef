#pragma once

// The well-known folders of the path group's resolve_directory, by name.
// The application's own folders are a base folder joined with the
// application identifier.

#include <optional>
#include <string>
#include <string_view>

namespace framework {

// The user's folders as the desktop reports them; an empty text is unknown.
struct UserDirs {
  std::string home, config, data, cache, runtime, temp;
  std::string desktop, documents, downloads, music, pictures, public_share, templates, videos;

  static UserDirs from_environment();  // GLib's view of XDG and HOME
};

// The folder for `name` ("Home", "Config", "AppConfig", "Download", ...).
// Returns nullopt for an unknown name or a folder the desktop does not know.
std::optional<std::string> base_directory(std::string_view name, const UserDirs& dirs,
                                          std::string_view identifier);

}  // namespace framework

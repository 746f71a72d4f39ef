/*
 * Looks up folder names with base_directory against one fixed set of user directories and one
 * identifier, where nullopt marks a name that must have no path. The rows also pin that names
 * match by case: "Home" gives "/h" while "home" gives nothing.
 */
#include "framework/base_directory.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

TEST(BaseDirectory, AppFoldersAreBaseFoldersJoinedWithTheIdentifier) {
  UserDirs dirs;
  dirs.home = "/h";
  dirs.config = "/h/.config";
  dirs.data = "/h/.local/share";
  dirs.cache = "/h/.cache";
  dirs.downloads = "/h/Downloads";
  const std::string id = "io.tovri.desktop.merovane";
  struct Row {
    const char* name;
    std::optional<std::string> path;
  };
  const Row rows[] = {
      {"Home", "/h"},
      {"Config", "/h/.config"},
      {"AppConfig", "/h/.config/" + id},
      {"AppData", "/h/.local/share/" + id},
      {"AppLocalData", "/h/.local/share/" + id},
      {"AppCache", "/h/.cache/" + id},
      {"AppLog", "/h/.local/share/" + id + "/logs"},
      {"Download", "/h/Downloads"},
      {"Video", std::nullopt},  // the desktop knows no such folder
      {"home", std::nullopt},
      {"Nowhere", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(base_directory(row.name, dirs, id), row.path) << row.name;
  // An empty identifier gives no path at all, where plain joining would give "/h/.config/", the
  // folder that other programs share.
  EXPECT_EQ(base_directory("AppConfig", dirs, ""), std::nullopt);
}

}  // namespace
}  // namespace framework

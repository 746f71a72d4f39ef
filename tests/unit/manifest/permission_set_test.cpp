// The permission data as built: which names the table holds, the grants
// behind each, and the catalogue they were resolved from.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "manifest/app_commands.h"
#include "manifest/grant_table.h"
#include "manifest/permission_catalogue.h"

namespace {

// The order matters: AppManifestHasAnAllowAndADenyPerCommand pairs these names by index with the
// records of app_permissions(). A new command belongs at the place where it is declared there, and
// the literal counts 112 and 40 change with it.
const std::vector<std::string> kAppCommandNames = {
    "zolv_devtools",
    "zolv_private_window",
    "zolv_set_options",
    "tovri_app_ready",
    "tovri_gate_open",
    "tovri_gate_show",
    "tovri_open_app_window",
    "tovri_open_window",
    "tovri_signin_forget",
    "tovri_signin_forget_here",
    "tovri_signin_mint",
    "tovri_signin_share",
    "tovri_signin_state",
    "tovri_update_begin",
    "tovri_update_chunk",
    "tovri_update_install",
    "tovri_window_ctl",
    "tts_available",
    "tts_speak",
    "tts_stop",
};

// The nine default sets, group by group.
const char* const kBuiltinDefaults[] = {
    "app.name app.version app.identifier app.bundle_type app.framework_version "
    "app.supports_multiple_windows app.register_listener app.remove_listener",
    "event.emit event.emit_to event.listen event.unlisten",
    "image.new image.from_bytes image.from_path image.rgba image.size",
    "menu.new menu.append menu.prepend menu.insert menu.remove menu.remove_at menu.items "
    "menu.get menu.popup menu.create_default menu.set_as_app_menu menu.set_as_window_menu "
    "menu.text menu.set_text menu.is_enabled menu.set_enabled menu.set_accelerator "
    "menu.is_checked menu.set_checked menu.set_icon menu.set_as_macos_windows_menu "
    "menu.set_as_macos_help_menu",
    "path.basename path.dirname path.extname path.is_absolute path.join path.normalize "
    "path.resolve path.resolve_directory",
    "resources.close",
    "tray.new tray.get_by_id tray.remove_by_id tray.set_icon tray.set_icon_as_template "
    "tray.set_menu tray.set_title tray.set_tooltip tray.set_visible "
    "tray.set_show_menu_on_left_click tray.set_temp_dir_path tray.list",
    "webview.list webview.position webview.size webview.toggle_devtools",
    "window.list window.label window.monitors window.current_monitor window.primary_monitor "
    "window.monitor_from_point window.scale_factor window.inner_position "
    "window.outer_position window.inner_size window.outer_size window.size_constraints "
    "window.theme window.title window.is_always_on_top window.is_closable "
    "window.is_decorated window.is_enabled window.is_focused window.is_fullscreen "
    "window.is_maximizable window.is_maximized window.is_minimizable window.is_minimized "
    "window.is_resizable window.is_visible window.cursor_position window.toggle_maximize",
};

std::set<std::string> expected_names() {
  std::set<std::string> names(kAppCommandNames.begin(), kAppCommandNames.end());
  for (const char* group : kBuiltinDefaults) {
    // Each group is one string of names split at white space. The literals of a group are joined
    // by the compiler, so every continued line needs its trailing blank; without it two names
    // would merge into one and the count of 112 would be off.
    std::istringstream words(group);
    for (std::string word; words >> word;) names.insert(word);
  }
  return names;
}

class PermissionSetTest : public testing::Test {
 protected:
  // One build serves all tests here, which only read it. It holds both the resolved table and the
  // catalogue, so the tests can look at either side of the same build.
  static void SetUpTestSuite() {
    s_data = new manifest::PermissionData(manifest::build_permission_data());
  }
  static void TearDownTestSuite() { delete s_data; }
  static manifest::PermissionData* s_data;
};
manifest::PermissionData* PermissionSetTest::s_data = nullptr;

TEST_F(PermissionSetTest, TableHoldsExactlyTheGrantedNames) {
  std::set<std::string> names;
  // Only the keys are collected; the grants behind them are checked in
  // EveryEntryHasTheFourGrantsInOrder.
  for (const auto& [name, grants] : s_data->GRANT_TABLE) names.insert(name);
  const std::set<std::string> expected = expected_names();
  // 20 application commands and 92 names from the default sets. Because the names sit in a set, a
  // duplicate in the lists above lowers the count and stops the test before it blames the table.
  ASSERT_EQ(expected.size(), 112u) << "the expected list itself is off";
  std::vector<std::string> missing, extra;
  // Both differences are taken so that a failure names the commands that are missing and those
  // that are too many. std::set_difference needs sorted ranges, which iterating a std::set
  // provides.
  std::set_difference(expected.begin(), expected.end(), names.begin(), names.end(),
                      std::back_inserter(missing));
  std::set_difference(names.begin(), names.end(), expected.begin(), expected.end(),
                      std::back_inserter(extra));
  EXPECT_TRUE(missing.empty()) << "missing: " << testing::PrintToString(missing);
  EXPECT_TRUE(extra.empty()) << "granted beyond the capability: " << testing::PrintToString(extra);
}

TEST_F(PermissionSetTest, EveryEntryHasTheFourGrantsInOrder) {
  // Listed in the order the grants must have: remote_sources[0] belongs to grant 1, since grant 0
  // is the one for local pages.
  const std::vector<std::string> remote_sources = {
      base::settings::kBaseUrl,
      base::settings::kSisterOrigin,
      std::string("https://*.") + base::settings::kPlatformDomain,
  };
  const std::vector<std::string> window_sources = {"main", "tovri-vardel-*", "private-*"};
  for (const auto& [name, grants] : s_data->GRANT_TABLE) {
    // Asserted, not expected, because the lines below index grants 0 to 3.
    ASSERT_EQ(grants.size(), 4u) << name;
    EXPECT_TRUE(std::holds_alternative<manifest::LocalPage>(grants[0].context)) << name;
    for (size_t i = 1; i < 4; ++i) {
      const auto* remote = std::get_if<manifest::RemotePage>(&grants[i].context);
      // get_if gives null when the grant holds another kind of context, so this has to stop the
      // test before remote is dereferenced.
      ASSERT_NE(remote, nullptr) << name << " grant " << i;
      EXPECT_EQ(remote->source, remote_sources[i - 1]) << name;
    }
    for (const manifest::CommandGrant& grant : grants) {
      std::vector<std::string> windows;
      // The globs are compared by their source text and in order; what they match is covered by
      // the window glob tests.
      for (const manifest::WindowGlob& glob : grant.windows) windows.push_back(glob.source());
      EXPECT_EQ(windows, window_sources) << name;
      // An empty webview list and an absent scope show that a grant is narrowed by page and window
      // alone.
      EXPECT_TRUE(grant.webviews.empty()) << name;
      EXPECT_FALSE(grant.scope.has_value()) << name;
    }
  }
  // Nothing is denied or scoped in the whole build, so a name's presence in the table with its
  // four grants is all there is to a permission.
  EXPECT_TRUE(s_data->denied.empty());
  EXPECT_TRUE(s_data->command_scopes.empty());
  EXPECT_TRUE(s_data->global_scopes.empty());
}

// The platform-domain pattern is the only one with a host wildcard; the
// other two name their host exactly and must not have been widened.
TEST_F(PermissionSetTest, RemotePatternsConstrainSchemeAndHostOnly) {
  // One entry stands for the others, as every entry is checked above to have the same four
  // sources. at() and std::get throw if the entry or its remote context is not there, which fails
  // the test.
  const auto& grants = s_data->GRANT_TABLE.at("tovri_window_ctl");
  const auto& base = std::get<manifest::RemotePage>(grants[1].context).pattern;
  EXPECT_EQ(base.protocol(), "https");
  EXPECT_EQ(base.hostname(), "web.tovri.ir");
  // A lone star accepts any value, so path, query and fragment are left open while scheme and host
  // stay fixed.
  EXPECT_EQ(base.pathname(), "*");
  EXPECT_EQ(base.search(), "*");
  EXPECT_EQ(base.hash(), "*");
  // Grant 3 is the platform-domain source, the last of the three remote ones.
  const auto& wildcard = std::get<manifest::RemotePage>(grants[3].context).pattern;
  EXPECT_EQ(wildcard.hostname(), "*.tovri.ir");
  EXPECT_EQ(wildcard.pathname(), "*");
}

TEST_F(PermissionSetTest, AppManifestHasAnAllowAndADenyPerCommand) {
  const manifest::PermissionManifest& app =
      s_data->catalogue.at(std::string(manifest::kAppManifestKey));
  // The application's own commands have no default set or permission sets, unlike the framework
  // groups, which each bring a default set.
  EXPECT_FALSE(app.default_set.has_value());
  EXPECT_TRUE(app.permission_sets.empty());
  EXPECT_FALSE(app.global_scope_schema.has_value());
  // One allow and one deny for each of the 20 commands, 40 in all.
  ASSERT_EQ(app.permissions.size(), 2 * kAppCommandNames.size());

  // Declaration order: all allow records, then all deny records, in table order.
  const std::vector<manifest::CommandPermission> records = manifest::app_permissions();
  ASSERT_EQ(records.size(), 40u);
  for (size_t i = 0; i < kAppCommandNames.size(); ++i) {
    const std::string& command = kAppCommandNames[i];
    // Identifiers use dashes while the command inside the record keeps its underscores: tts_speak
    // is allowed by allow-tts-speak, whose allow list holds "tts_speak".
    std::string dashed = command;
    std::replace(dashed.begin(), dashed.end(), '_', '-');
    const manifest::CommandPermission& allow = records[i];
    // The deny records follow the whole allow block, so command 0 has its allow at 0 and its deny
    // at 20.
    const manifest::CommandPermission& deny = records[i + kAppCommandNames.size()];
    EXPECT_EQ(allow.identifier, "allow-" + dashed);
    EXPECT_EQ(allow.allow, std::vector<std::string>{command});
    EXPECT_TRUE(allow.deny.empty());
    EXPECT_EQ(deny.identifier, "deny-" + dashed);
    EXPECT_TRUE(deny.allow.empty());
    EXPECT_EQ(deny.deny, std::vector<std::string>{command});
    for (const auto* record : {&allow, &deny}) {
      EXPECT_FALSE(record->description || record->scope || record->platforms || record->version)
          << record->identifier << " carries an optional field";
      // The catalogue is keyed by identifier and does not show declaration order, so order is
      // checked on the record list and only presence here.
      EXPECT_TRUE(app.permissions.contains(record->identifier)) << record->identifier;
    }
  }
  // Spelled out in full as a check on the loop, which computes its identifiers. Index 9 is also
  // where a name is a longer form of its neighbour, allow-tovri-signin-forget at 8.
  EXPECT_EQ(records[9].identifier, "allow-tovri-signin-forget-here");
}

TEST_F(PermissionSetTest, CatalogueHoldsTheFrameworkManifests) {
  std::set<std::string> keys;
  for (const auto& [key, manifest] : s_data->catalogue) keys.insert(key);
  EXPECT_EQ(keys, (std::set<std::string>{std::string(manifest::kAppManifestKey), "core", "app",
                                         "event", "image", "menu", "path", "resources", "tray",
                                         "webview", "window"}));

  const manifest::PermissionManifest& core = s_data->catalogue.at("core");
  // core declares no commands of its own; its default set only points at the default sets of the
  // nine groups, in the order given here.
  EXPECT_TRUE(core.permissions.empty());
  ASSERT_TRUE(core.default_set.has_value());
  EXPECT_EQ(core.default_set->permissions,
            (std::vector<std::string>{"path:default", "event:default", "window:default",
                                      "webview:default", "app:default", "image:default",
                                      "resources:default", "menu:default", "tray:default"}));

  // A withheld setter is declared, both ways, but left out of the default set.
  const manifest::PermissionManifest& window = s_data->catalogue.at("window");
  // Asserted first because at() below would throw on a missing key.
  ASSERT_TRUE(window.permissions.contains("allow-set-size"));
  EXPECT_EQ(window.permissions.at("allow-set-size").allow,
            std::vector<std::string>{"window.set_size"});
  EXPECT_EQ(window.permissions.at("deny-set-size").deny,
            std::vector<std::string>{"window.set_size"});
  ASSERT_TRUE(window.default_set.has_value());
  const auto& granted = window.default_set->permissions;
  // Counting, rather than searching, also catches a name listed twice: set-size must be absent and
  // toggle-maximize must appear exactly once.
  EXPECT_EQ(std::count(granted.begin(), granted.end(), "allow-set-size"), 0);
  EXPECT_EQ(std::count(granted.begin(), granted.end(), "allow-toggle-maximize"), 1);

  // Every group declares an allow and a deny for each of its commands, and
  // its default set refers only to allow permissions it declares.
  for (const auto& [key, manifest] : s_data->catalogue) {
    // These two have another shape: core refers to whole sets, and the application manifest has no
    // default set.
    if (key == "core" || key == manifest::kAppManifestKey) continue;
    ASSERT_TRUE(manifest.default_set.has_value()) << key;
    for (const std::string& reference : manifest.default_set->permissions) {
      ASSERT_TRUE(manifest.permissions.contains(reference)) << key << ": " << reference;
      // One command per permission, so a reference in a default set grants a single command.
      EXPECT_EQ(manifest.permissions.at(reference).allow.size(), 1u) << reference;
    }
    for (const auto& [identifier, permission] : manifest.permissions) {
      if (!identifier.starts_with("allow-")) continue;
      // "allow-" is six characters long, so allow-set-size becomes deny-set-size.
      EXPECT_TRUE(manifest.permissions.contains("deny-" + identifier.substr(6)))
          << key << ": " << identifier;
      // The dot belongs to the prefix: a command of the group window has to start with "window.",
      // so a permission filed under the wrong group shows up.
      EXPECT_TRUE(permission.allow.at(0).starts_with(key + ".")) << permission.allow.at(0);
    }
  }
}

}  // namespace

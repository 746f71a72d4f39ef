// Admission by command name, window label and calling page.

#include "manifest/admit_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A marker rather than an address: calling_page compares the text and turns it into a local page
// with an empty url.
constexpr const char* kLocal = "<local>";

// One call and its expected outcome. The what text serves only to identify the row in a failure
// message.
struct Case {
  const char* what;
  const char* command;
  const char* window;
  const char* page;  // kLocal, or the web view's current address
  bool admitted;
};

framework::CallingPage calling_page(const char* page) {
  if (std::string(page) == kLocal) return {.local = true, .url = ""};
  return {.local = false, .url = page};
}

// The permission data is built once for the suite and only read by the tests. The pointers that
// admit returns lead into its grant table, so they are valid only until TearDownTestSuite deletes
// it.
class AdmitCommandTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_data = new manifest::PermissionData(manifest::build_permission_data());
  }
  static void TearDownTestSuite() { delete s_data; }

  // Returns the matching grants, so an empty vector means that the call is refused. Without a
  // webview argument the window label is used for both.
  static std::vector<const manifest::CommandGrant*> admit(const char* command, const char* window,
                                                          const char* page,
                                                          const char* webview = nullptr) {
    return manifest::admit_command(s_data->GRANT_TABLE, command, window, webview ? webview : window,
                                   calling_page(page));
  }

  static manifest::PermissionData* s_data;
};
manifest::PermissionData* AdmitCommandTest::s_data = nullptr;

// An address on the base origin with a path, a query and a fragment, none of which may affect
// admission.
constexpr const char* kPanel = "https://web.tovri.ir/panel/x?tab=2#top";

TEST_F(AdmitCommandTest, EdgeCases) {
  // The rows vary the label first, then the page, then the command name. "private-" passes and
  // "private" does not, so the tail of that glob may be empty but the dash is required. "main-2"
  // fails because a plain label has to match as a whole. Case counts in labels and command names,
  // but not in the host of an address. The bare domain fails since the subdomain rule needs at
  // least one name in front of it, and text before an @ is a user name, not the host.
  const Case cases[] = {
      // Window labels.
      {"main window", "tovri_window_ctl", "main", kPanel, true},
      {"default panel label", "tovri_window_ctl", "tovri-game", kPanel, false},
      {"private- with a tail", "tovri_window_ctl", "private-x", kPanel, true},
      {"private- with an empty tail", "tovri_window_ctl", "private-", kPanel, true},
      {"vardel window", "tovri_window_ctl", "tovri-vardel-x", kPanel, true},
      {"private without the dash", "tovri_window_ctl", "private", kPanel, false},
      {"label differs in case", "tovri_window_ctl", "Main", kPanel, false},
      {"glob prefix differs in case", "tovri_window_ctl", "Private-x", kPanel, false},
      {"label with main inside", "tovri_window_ctl", "main-2", kPanel, false},
      {"empty label", "tovri_window_ctl", "", kPanel, false},
      {"default label refused a built-in too", "app.version", "tovri-game", kPanel, false},
      // Pages.
      {"base origin, root", "tovri_window_ctl", "main", "https://web.tovri.ir/", true},
      {"base origin, explicit default port", "tovri_window_ctl", "main",
       "https://web.tovri.ir:443/a", true},
      {"base host over http", "tovri_window_ctl", "main", "http://web.tovri.ir/panel", false},
      {"base host on another port", "tovri_window_ctl", "main", "https://web.tovri.ir:8443/",
       false},
      {"sister origin", "tovri_window_ctl", "main", "https://app.tovri.ir/x", true},
      {"deep subdomain", "tovri_window_ctl", "main", "https://a.b.c.tovri.ir/", true},
      {"subdomain in upper case", "tovri_window_ctl", "main", "https://WEB.TOVRI.IR/", true},
      {"subdomain over http", "tovri_window_ctl", "private-x", "http://a.tovri.ir/", false},
      {"bare platform domain", "tovri_window_ctl", "main", "https://tovri.ir/", false},
      {"foreign domain", "tovri_window_ctl", "main", "https://example.com/", false},
      {"look-alike suffix", "tovri_window_ctl", "main", "https://web.tovri.ir.example.com/", false},
      {"look-alike dash", "tovri_window_ctl", "main", "https://evil-tovri.ir/", false},
      {"look-alike letter", "tovri_window_ctl", "main", "https://web.tovr\xD1\x96.ir/", false},
      {"look-alike glued", "tovri_window_ctl", "main", "https://eviltovri.ir/", false},
      {"platform host as user name", "tovri_window_ctl", "main",
       "https://web.tovri.ir@example.com/", false},
      {"platform host in the query", "tovri_window_ctl", "main",
       "https://example.com/?u=https://web.tovri.ir/", false},
      {"platform host in the fragment", "tovri_window_ctl", "main",
       "https://example.com/#web.tovri.ir", false},
      {"address that does not parse", "tovri_window_ctl", "main", "https://", false},
      {"empty address", "tovri_window_ctl", "main", "", false},
      {"local page, main", "tovri_window_ctl", "main", kLocal, true},
      {"local page, private window", "tovri_app_ready", "private-1", kLocal, true},
      {"local page, default panel label", "tovri_window_ctl", "tovri-game", kLocal, false},
      // Names.
      {"declared but unanswered", "zolv_private_window", "main", kPanel, true},
      {"built-in getter", "window.inner_size", "main", kPanel, true},
      {"developer-tools toggle", "webview.toggle_devtools", "main", kPanel, true},
      {"whole menu group", "menu.set_as_window_menu", "main", kPanel, true},
      {"whole tray group", "tray.set_temp_dir_path", "main", kPanel, true},
      {"built-in setter", "window.set_size", "main", kPanel, false},
      {"web-view data clearing", "webview.clear_all_browsing_data", "main", kPanel, false},
      {"app icon reader", "app.default_window_icon", "main", kPanel, false},
      {"name in upper case", "TOVRI_WINDOW_CTL", "main", kPanel, false},
      {"name with one capital", "Tovri_window_ctl", "main", kPanel, false},
      {"dashed name", "tovri-window-ctl", "main", kPanel, false},
      {"permission identifier as name", "allow-tovri-window-ctl", "main", kPanel, false},
      {"name with a trailing space", "tovri_window_ctl ", "main", kPanel, false},
      {"group name in other case", "Window.inner_size", "main", kPanel, false},
      {"empty name", "", "main", kPanel, false},
  };
  for (const Case& c : cases) {
    // Only whether some grant matched is compared here; which grants they were is left to
    // ReturnsTheMatchingGrants.
    EXPECT_EQ(!admit(c.command, c.window, c.page).empty(), c.admitted)
        << c.what << ": " << c.command << " from \"" << c.window << "\" on " << c.page;
  }
}

// There are no web-view globs, so a web view's label never admits a call.
TEST_F(AdmitCommandTest, WebviewLabelDoesNotDecide) {
  // The window label is one that no rule covers, so the call is refused although the web view is
  // called "main". The next line swaps the two labels and is admitted.
  EXPECT_TRUE(admit("tts_speak", "tovri-game", kPanel, "main").empty());
  EXPECT_FALSE(admit("tts_speak", "main", kPanel, "tovri-game").empty());
}

// The answer lists the grants that matched, in table order.
TEST_F(AdmitCommandTest, ReturnsTheMatchingGrants) {
  // This has to be a reference into the shared table, because the comparison below is between
  // addresses, and a copy would have different ones.
  const auto& grants = s_data->GRANT_TABLE.at("tts_speak");
  struct Expected {
    const char* page;
    std::vector<size_t> grant_indices;
  };
  // Grant 0 covers local pages, 1 the base origin, 2 the sister origin and 3 the subdomains. An
  // address on the base origin is also a subdomain, so it matches 1 and 3, while a deeper one
  // matches 3 alone.
  const Expected cases[] = {
      {kLocal, {0}},
      {"https://web.tovri.ir/", {1, 3}},
      {"https://app.tovri.ir/", {2, 3}},
      {"https://x.y.tovri.ir/", {3}},
      {"https://example.com/", {}},
  };
  for (const Expected& c : cases) {
    std::vector<const manifest::CommandGrant*> expected;
    // Comparing vectors of pointers checks the identity of the grants as well as their order.
    for (size_t i : c.grant_indices) expected.push_back(&grants[i]);
    EXPECT_EQ(admit("tts_speak", "main", c.page), expected) << c.page;
  }
}

// Every entry of the table admits and refuses alike.
TEST_F(AdmitCommandTest, EveryGrantedNameFollowsTheWindowRule) {
  // Walks the whole table, so a newly granted command is covered without a new row. A grant with
  // other windows or pages than the rest would fail here, and the command's name is printed.
  for (const auto& [name, grants] : s_data->GRANT_TABLE) {
    EXPECT_FALSE(admit(name.c_str(), "main", kLocal).empty()) << name;
    EXPECT_FALSE(admit(name.c_str(), "tovri-vardel-2", kPanel).empty()) << name;
    EXPECT_TRUE(admit(name.c_str(), "tovri-game", kPanel).empty()) << name;
  }
}

}  // namespace

namespace {

// A page is admitted when any command's grant admits it, whichever command
// that is.
TEST_F(AdmitCommandTest, PagesAreAdmittedByAnyCommandsGrant) {
  // No command is named in these rows: the question is whether a window showing this page could
  // make at least one call. The label still counts, so "tovri-game" is refused even on a local
  // page.
  const struct {
    const char* window;
    const char* page;
    bool admitted;
  } cases[] = {
      {"main", kPanel, true},
      {"main", "https://app.tovri.ir/x", true},
      {"private-x", "https://a.b.tovri.ir/", true},
      {"main", kLocal, true},
      {"tovri-game", kPanel, false},
      {"tovri-game", kLocal, false},
      {"main", "https://foreign.example/", false},
      {"main", "https://evil-tovri.example/", false},
      {"main", "http://web.tovri.ir/", false},
      {"main", "data:text/plain,x", false},
      {"main", "blob:https://web.tovri.ir/1", false},  // the caller names the blob's origin
      {"main", "", false},
  };
  for (const auto& c : cases) {
    // The same label is passed for the window and the web view, as admit does by default.
    EXPECT_EQ(manifest::admits_page(s_data->GRANT_TABLE, c.window, c.window, calling_page(c.page)),
              c.admitted)
        << c.window << " on " << c.page;
  }

  // A small table made by hand, where "a" is granted only to local pages and "b" only to one
  // remote origin. Neither command admits both pages, so the checks below pass only if the search
  // covers every command.
  manifest::GrantTable table;
  auto glob = manifest::WindowGlob::compile("main");
  auto pattern = base::UrlPattern::compile("https://only.example");
  // Both results are dereferenced below, so the test has to stop here if either pattern failed to
  // compile.
  ASSERT_TRUE(glob.ok() && pattern.ok());
  table["a"].push_back({manifest::LocalPage{}, {*glob}, {}, std::nullopt});
  table["b"].push_back({manifest::RemotePage{"https://only.example", *pattern}, {*glob}, {}, std::nullopt});
  EXPECT_TRUE(manifest::admits_page(table, "main", "main", calling_page("https://only.example/")));
  EXPECT_TRUE(manifest::admits_page(table, "main", "main", calling_page(kLocal)));
  // The window matches both grants, but this page is neither local nor on the one remote origin.
  EXPECT_FALSE(manifest::admits_page(table, "main", "main", calling_page(kPanel)));
  // An empty table admits nothing, so even a local page needs a grant.
  EXPECT_FALSE(manifest::admits_page({}, "main", "main", calling_page(kLocal)));
}

}  // namespace

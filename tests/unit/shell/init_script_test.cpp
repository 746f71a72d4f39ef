#include "shell/init_script.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "base/settings.h"
#include "node_eval.h"

namespace shell {
namespace {

constexpr char kPanel[] = "https://web.tovri.ir/app/merovane?standalone=1&sv=1.0.0.3";

TEST(InitScript, MainWindowPrefixThenBridgeScript) {
  EXPECT_EQ(main_window_init_script(kPanel, "fa"),
            std::string("window.__TQ_PANEL_URL=\"") + kPanel + "\";\n" +
                "window.__TQ_BOOT_LANG=\"fa\";\n" + std::string(BRIDGE_SCRIPT));
  EXPECT_EQ(main_window_init_script(kPanel, ""),
            std::string("window.__TQ_PANEL_URL=\"") + kPanel + "\";\n" +
                "window.__TQ_BOOT_LANG=\"\";\n" + std::string(BRIDGE_SCRIPT));
}

TEST(InitScript, PanelWindowSetsNoBootLang) {
  EXPECT_EQ(panel_window_init_script(kPanel),
            std::string("window.__TQ_PANEL_URL=\"") + kPanel + "\";\n" + std::string(BRIDGE_SCRIPT));
}

TEST(InitScript, ValuesAreQuotedNotSpliced) {
  const std::string hostile = "https://web.tovri.ir/\";alert(1);//\n\u2028'\\";
  const std::string prefix = "window.__TQ_PANEL_URL=\"https://web.tovri.ir/\\\";alert(1);//\\n\\u{2028}'\\\\\";\n";
  EXPECT_EQ(panel_window_init_script(hostile), prefix + std::string(BRIDGE_SCRIPT));
}

TEST(BridgeScript, IsTheSourceFileWithThePlatformDomain) {
  std::ifstream file(TOVRI_SOURCE_DIR "/src/shell/scripts/bridge.js", std::ios::binary);
  ASSERT_TRUE(file) << "bridge.js not found";
  std::stringstream buffer;
  buffer << file.rdbuf();
  std::string expected = buffer.str();
  const std::string placeholder = "@TOVRI_PLATFORM_DOMAIN@";
  const auto at = expected.find(placeholder);
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, placeholder.size(), base::settings::kPlatformDomain);
  EXPECT_EQ(expected.find(placeholder), std::string::npos);
  EXPECT_EQ(std::string(BRIDGE_SCRIPT), expected);
}

// Runs the assembled script in a bare page-like context and reads the page
// globals back, so a prefix that does not parse, or parses to other values,
// shows up here rather than in a window.
TEST(InitScript, RunsAndSetsThePageGlobals) {
  if (!test_support::node_available()) GTEST_SKIP() << "node is not installed";
  const std::string panel = "https://web.tovri.ir/app/merovane?x=\"1\"&y='2'#\\\n\t\u00A0";
  const auto dir = std::filesystem::temp_directory_path() /
                   ("init_script_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "main.js", std::ios::binary) << main_window_init_script(panel, "fa");
  std::ofstream(dir / "panel.js", std::ios::binary) << panel_window_init_script(panel);
  std::ofstream(dir / "run.js") << R"(
const vm = require("vm");
const fs = require("fs");
const out = {};
for (const name of ["main", "panel"]) {
  const page = {
    addEventListener() {},
    location: { href: "https://web.tovri.ir/app/merovane", origin: "https://web.tovri.ir",
                replace() { throw new Error("navigated"); } },
    document: { referrer: "" },
    URL,
  };
  page.window = page;
  page.top = page;
  vm.runInContext(fs.readFileSync(process.argv[2] + "/" + name + ".js", "utf8"), vm.createContext(page));
  out[name] = { panel: page.__TQ_PANEL_URL, lang: page.__TQ_BOOT_LANG === undefined ? null : page.__TQ_BOOT_LANG,
                bridge: page.__TOVRI_DESKTOP__ === true, guard: typeof page.__tqScopeTarget };
}
process.stdout.write(JSON.stringify(out));
)";
  const std::string output = test_support::run_node(dir / "run.js", {dir.string()});
  std::filesystem::remove_all(dir);

  const auto got = nlohmann::json::parse(output, nullptr, false);
  ASSERT_FALSE(got.is_discarded()) << "node printed: " << output;
  EXPECT_EQ(got["main"]["panel"], panel);
  EXPECT_EQ(got["main"]["lang"], "fa");
  EXPECT_EQ(got["panel"]["panel"], panel);
  EXPECT_TRUE(got["panel"]["lang"].is_null());
  for (const char* name : {"main", "panel"}) {
    EXPECT_EQ(got[name]["bridge"], true) << name;
    EXPECT_EQ(got[name]["guard"], "function") << name;
  }
}

}  // namespace
}  // namespace shell

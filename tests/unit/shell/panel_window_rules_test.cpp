/*
 * Tests the rules that turn a request for a panel window into usable values: its target address,
 * label, title and size. A bad address is the one input that is refused with an error. Labels and
 * sizes are brought into range instead, and absent values get defaults. The rules are called
 * directly on plain values, so no window is needed and the tests do not depend on each other.
 */
#include "shell/panel_window_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/panel_address.h"

namespace shell {
namespace {

TEST(PanelWindowTarget, HttpsOnThePanelHostOnly) {
  const struct {
    const char* url;
    const char* error;   // nullptr when accepted
    const char* href;    // the parsed target when accepted
  } cases[] = {
      {"https://web.tovri.ir/app/game?id=3", nullptr, "https://web.tovri.ir/app/game?id=3"},
      {"https://web.tovri.ir:8443/other#x", nullptr, "https://web.tovri.ir:8443/other#x"},
      {"HTTPS://WEB.TOVRI.IR/Play", nullptr, "https://web.tovri.ir/Play"},
      {" https://web.tovri.ir/a/../b ", nullptr, "https://web.tovri.ir/b"},
      {"https://user@web.tovri.ir/", nullptr, "https://user@web.tovri.ir/"},
      {"http://web.tovri.ir/app", "tovri_open_window: foreign host refused", nullptr},
      {"https://example.org/app", "tovri_open_window: foreign host refused", nullptr},
      {"https://game.web.tovri.ir/", "tovri_open_window: foreign host refused", nullptr},
      {"https://app.tovri.ir/", "tovri_open_window: foreign host refused", nullptr},
      {"https://web.tovri.ir.example.org/", "tovri_open_window: foreign host refused", nullptr},
      {"wss://web.tovri.ir/", "tovri_open_window: foreign host refused", nullptr},
      {"javascript:alert(1)", "tovri_open_window: foreign host refused", nullptr},
      {"data:text/html,hi", "tovri_open_window: foreign host refused", nullptr},
      {"not an address", "tovri_open_window: bad address", nullptr},
      {"", "tovri_open_window: bad address", nullptr},
      {"https://", "tovri_open_window: bad address", nullptr},
      {"https://web tovri.ir/", "tovri_open_window: bad address", nullptr},
  };
  for (const auto& c : cases) {
    const base::Result<PanelTarget> target = panel_window_target(c.url);
    // A non-null error marks a row that must be refused. Its href is null, so the loop has to move
    // on before the comparisons below.
    if (c.error != nullptr) {
      ASSERT_FALSE(target.ok()) << c.url;
      EXPECT_EQ(target.error(), c.error) << c.url;
      continue;
    }
    ASSERT_TRUE(target.ok()) << c.url << ": " << target.error();
    EXPECT_EQ(target->target.href(), c.href) << c.url;
    // The panel address comes back through the parser as well, so this holds only while
    // PANEL_ADDRESS is written in its normalised form.
    EXPECT_EQ(target->panel.href(), PANEL_ADDRESS) << c.url;
  }
}

// Characters are filtered first and the limit of 48 applies to what is kept. In the row with
// "/../", 40 x are kept, four characters are dropped and 8 of the 20 y still fit. If nothing is
// left, the default label is used, just as when none is given.
TEST(PanelWindowLabel, FilteredAndBounded) {
  const std::string sixty(60, 'g');
  const struct {
    const char* name;
    std::optional<std::string> label;
    std::string expected;
  } cases[] = {
      {"not given", std::nullopt, "tovri-game"},
      {"empty", std::string(), "tovri-game"},
      {"blank and punctuation dropped", std::string("my game!"), "mygame"},
      {"dashes and underscores kept", std::string("private-a_1"), "private-a_1"},
      {"sixty letters", sixty, std::string(48, 'g')},
      {"only non-ASCII", std::string("\u0628\u0627\u0632\u06CC"), "tovri-game"},
      {"only dropped characters", std::string("!@# $%"), "tovri-game"},
      {"non-ASCII does not count toward 48",
       std::string("\u0628") + std::string(47, 'a') + "\u0628" + "bc",
       std::string(47, 'a') + "b"},
      {"cut after 48 kept, dropped ones in between",
       std::string(40, 'x') + "/../" + std::string(20, 'y'),
       std::string(40, 'x') + std::string(8, 'y')},
      {"main stays main", std::string("main"), "main"},
      {"NUL dropped", std::string("a\0b", 3), "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(panel_window_label(c.label), c.expected) << c.name;
}

// Only an absent title gets the default. An empty one was given on purpose as far as the rule can
// tell, and stays empty.
TEST(TitleOrDefault, EmptyTitleIsATitle) {
  EXPECT_EQ(title_or_default(std::nullopt), "\u062A\u0648\u0648\u0631\u06CC");
  EXPECT_EQ(title_or_default(std::string()), "");
  EXPECT_EQ(title_or_default(std::string("Game")), "Game");
}

// Width is held to 480 through 7680 and height to 360 through 4320, each on its own. Fractions
// survive: 479.5 is raised to 480, but 360.5 is in range and is not rounded.
TEST(PanelWindowSize, DefaultsAndClamps) {
  const struct {
    std::optional<double> width;
    std::optional<double> height;
    double expected_width;
    double expected_height;
  } cases[] = {
      {std::nullopt, std::nullopt, 1280, 800},
      {100, 10000, 480, 4320},
      {9000, 300, 7680, 360},
      {479.5, 360.5, 480, 360.5},
      {std::nullopt, 720, 1280, 720},
  };
  for (const auto& c : cases) {
    const framework::LogicalSize size = panel_window_size(c.width, c.height);
    EXPECT_EQ(size.width, c.expected_width);
    EXPECT_EQ(size.height, c.expected_height);
  }
}

}  // namespace
}  // namespace shell

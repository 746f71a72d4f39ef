/*
 * Runs tables of inputs through the parser for window operations and through the size rule, with
 * the failing row named in each message. Text that is no known operation must come back as an
 * error result, while an odd size is no error: it is filled in or brought within limits.
 */
#include "shell/window_ctl_rules.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace shell {
namespace {

TEST(ParseWindowOp, ExactNamesOnly) {
  const struct {
    const char* op;
    WindowOp expected;
  } known[] = {
      {"size", WindowOp::Size},           {"close", WindowOp::Close},
      {"front", WindowOp::Front},         {"framed", WindowOp::Framed},
      {"frameless", WindowOp::Frameless}, {"maximize", WindowOp::Maximize},
      {"fullscreen", WindowOp::Fullscreen},
  };
  for (const auto& c : known) {
    const base::Result<WindowOp> op = parse_window_op(c.op);
    ASSERT_TRUE(op.ok()) << c.op;
    EXPECT_EQ(op.value(), c.expected) << c.op;
  }

  for (const char* unknown :
       {"Size", "SIZE", " size", "size ", "", "maximise", "frame", "minimize", "fullscreen\n"}) {
    const base::Result<WindowOp> op = parse_window_op(unknown);
    ASSERT_FALSE(op.ok()) << unknown;
    EXPECT_EQ(op.error(), "tovri_window_ctl: unknown op") << unknown;
  }
  // The length 5 takes in the NUL after the four letters; without it the constructor would stop
  // there and build plain "size", which is a valid op.
  const std::string with_nul("size\0", 5);
  EXPECT_FALSE(parse_window_op(with_nul).ok());
}

// Each side is treated on its own: a missing one becomes 1280 wide or 800 high, a given one is
// held to 320..7680 or 240..4320. So 100 by 100000 gives 320 by 4320. NaN compares false with
// everything, so a plain clamp would let it through.
TEST(WindowCtlSize, DefaultsAndClamps) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    std::optional<double> width;
    std::optional<double> height;
    double expected_width;
    double expected_height;
  } cases[] = {
      {"neither given", std::nullopt, std::nullopt, 1280, 800},
      {"only height", std::nullopt, 600, 1280, 600},
      {"only width", 1000, std::nullopt, 1000, 800},
      {"too narrow, too tall", 100, 100000, 320, 4320},
      {"too wide, too low", 8000, 100, 7680, 240},
      {"at the lowest", 320, 240, 320, 240},
      {"at the highest", 7680, 4320, 7680, 4320},
      {"negative", -5, -1, 320, 240},
      {"fractions pass unrounded", 800.75, 600.25, 800.75, 600.25},
      {"not a number gives the lowest", std::numeric_limits<double>::quiet_NaN(),
       std::numeric_limits<double>::quiet_NaN(), 320, 240},
      {"infinities give the limits", kInf, -kInf, 7680, 240},
  };
  for (const auto& c : cases) {
    const framework::LogicalSize size = window_ctl_size(c.width, c.height);
    EXPECT_EQ(size.width, c.expected_width) << c.name;
    EXPECT_EQ(size.height, c.expected_height) << c.name;
  }
}

}  // namespace
}  // namespace shell

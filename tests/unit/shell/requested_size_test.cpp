/*
 * Tests how the optional width and height are read from a request's JSON arguments. Each case is
 * wrapped in a complete Invoke by read_from and given to read_requested_size, which returns either
 * both values or the error for the first bad one.
 */
#include "shell/requested_size.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "framework/app_core.h"
#include "framework/invoke.h"

namespace shell {
namespace {

constexpr char kCommand[] = "tovri_window_ctl";

// The core needs its queue before the window is built from it. The sink throws its text away,
// because the outcome is judged by the returned Result and not by a reply.
base::Result<RequestedSize> read_from(const nlohmann::json& args) {
  auto core = std::make_shared<framework::AppCore>();
  core->gui = framework::GuiQueue::create();
  auto window = std::make_shared<framework::WindowCore>("main", core->gui, core);
  auto sink = std::make_shared<framework::ReplySink>([](std::string) {});
  const framework::Invoke invoke(kCommand, framework::Args::from_json(kCommand, args),
                                 framework::Window(window), framework::Application(core), sink);
  return read_requested_size(invoke);
}

// Reading does not limit the values: -3 and 1e6 come through unchanged, so a caller has to deal
// with the range. Integers are accepted as doubles, and an explicit null counts as absent.
TEST(RequestedSize, OptionalNumbersAsGiven) {
  const struct {
    const char* name;
    nlohmann::json args;
    std::optional<double> width;
    std::optional<double> height;
  } cases[] = {
      {"neither", nlohmann::json::object(), std::nullopt, std::nullopt},
      {"both", {{"width", 1000.5}, {"height", 700}}, 1000.5, 700},
      {"null is not given", {{"width", nullptr}, {"height", -3}}, std::nullopt, -3},
      {"height only", {{"height", 1e6}}, std::nullopt, 1e6},
  };
  for (const auto& c : cases) {
    const base::Result<RequestedSize> size = read_from(c.args);
    ASSERT_TRUE(size.ok()) << c.name << ": " << size.error();
    EXPECT_EQ(size->width, c.width) << c.name;
    EXPECT_EQ(size->height, c.height) << c.name;
  }
}

TEST(RequestedSize, FirstBadArgumentIsTheAnswer) {
  const struct {
    const char* name;
    nlohmann::json args;
    std::string key;
  } cases[] = {
      {"text width", {{"width", "wide"}, {"height", 700}}, "width"},
      {"both bad: width first", {{"width", true}, {"height", "tall"}}, "width"},
      {"text height", {{"width", 1000}, {"height", "tall"}}, "height"},
  };
  for (const auto& c : cases) {
    const base::Result<RequestedSize> size = read_from(c.args);
    ASSERT_FALSE(size.ok()) << c.name;
    // rfind with start position 0 can match only at the beginning, so this is a prefix test. The
    // key in the prefix shows which argument was blamed: with both bad, it must be width.
    EXPECT_EQ(size.error().rfind("invalid args `" + c.key + "` for command `" + kCommand + "`: ", 0), 0u)
        << c.name << ": " << size.error();
  }
}

}  // namespace
}  // namespace shell

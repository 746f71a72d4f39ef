#include "shell/display_workarounds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_env.h"

namespace shell {
namespace {

using shell_test::Env;
using shell_test::reader_for;

TEST(DisplayWorkarounds, OnlyAbsentVariablesAreSetInOrder) {
  using Names = std::vector<std::string>;
  const struct {
    const char* name;
    Env env;
    Names missing;
  } cases[] = {
      {"both absent", {}, {"WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE"}},
      {"empty value counts as present",
       {{"WEBKIT_DISABLE_DMABUF_RENDERER", ""}},
       {"WEBKIT_DISABLE_COMPOSITING_MODE"}},
      {"zero counts as present",
       {{"WEBKIT_DISABLE_COMPOSITING_MODE", "0"}},
       {"WEBKIT_DISABLE_DMABUF_RENDERER"}},
      {"not UTF-8 counts as present",
       {{"WEBKIT_DISABLE_DMABUF_RENDERER", "\xFF"}, {"WEBKIT_DISABLE_COMPOSITING_MODE", "x"}},
       {}},
  };
  for (const auto& c : cases) {
    Names missing;
    for (const char* name : missing_display_variables(reader_for(c.env))) missing.emplace_back(name);
    EXPECT_EQ(missing, c.missing) << c.name;
  }
}

// Runs on the process environment: an empty value stays empty, "0" stays
// "0", and an absent variable becomes "1".
TEST(DisplayWorkarounds, AppliedToTheProcessEnvironment) {
  const auto value_of = process_env;

  ASSERT_EQ(::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "", 1), 0);
  ASSERT_EQ(::unsetenv("WEBKIT_DISABLE_COMPOSITING_MODE"), 0);
  apply_display_workarounds();
  EXPECT_EQ(value_of("WEBKIT_DISABLE_DMABUF_RENDERER"), "");
  EXPECT_EQ(value_of("WEBKIT_DISABLE_COMPOSITING_MODE"), "1");

  ASSERT_EQ(::unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER"), 0);
  ASSERT_EQ(::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "0", 1), 0);
  apply_display_workarounds();
  EXPECT_EQ(value_of("WEBKIT_DISABLE_DMABUF_RENDERER"), "1");
  EXPECT_EQ(value_of("WEBKIT_DISABLE_COMPOSITING_MODE"), "0");

  set_env_flag("WEBKIT_DISABLE_COMPOSITING_MODE");
  EXPECT_EQ(value_of("WEBKIT_DISABLE_COMPOSITING_MODE"), "1") << "set_env_flag replaces a value";

  ::unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
  ::unsetenv("WEBKIT_DISABLE_COMPOSITING_MODE");
}

}  // namespace
}  // namespace shell

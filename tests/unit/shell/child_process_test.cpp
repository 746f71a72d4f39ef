// Child processes: which outcomes count as success, and what cannot start.
#include "shell/child_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

struct WaitCase {
  const char* name;
  std::vector<std::string> argv;
  bool succeeded;
};

TEST(RunAndWait, OnlyANormalZeroExitSucceeds) {
  const WaitCase cases[] = {
      {"exit 0", {"true"}, true},
      {"exit 1", {"false"}, false},
      {"exit 3", {"sh", "-c", "exit 3"}, false},
      {"killed by a signal", {"sh", "-c", "kill -9 $$"}, false},
      {"not on the search path", {"no-such-program-of-the-tests"}, false},
      {"an argument with a NUL", {"true", std::string("a\0b", 3)}, false},
      {"nothing to run", {}, false},
  };
  for (const WaitCase& row : cases) {
    EXPECT_EQ(run_and_wait(row.argv, ChildOutput::Discard), row.succeeded) << row.name;
  }
}

TEST(StartDetached, FailuresCarryTheSystemsDescription) {
  EXPECT_TRUE(start_detached({"true"}, ChildOutput::Discard).ok());
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{"no-such-program-of-the-tests"},
        std::vector<std::string>{"true", std::string("x\0", 2)}, std::vector<std::string>{}}) {
    base::Result<void> started = start_detached(argv, ChildOutput::Discard);
    ASSERT_FALSE(started.ok());
    EXPECT_FALSE(started.error().empty());
  }
}

}  // namespace
}  // namespace shell

// The store directory rule and the feature switch: both read the environment.

#include <gtest/gtest.h>

#include "signin/feature_switch.h"
#include "signin/store_dir.h"
#include "temp_env.h"

namespace signin {
namespace {

using signin_test::ScopedEnv;
using Env = std::optional<std::string>;

TEST(StoreDir, HashOfHomeNamesTheFolder) {
  struct Row {
    const char* home;
    uint32_t hash;
  } rows[] = {
      {"/home/user", 0x09ba673d},
      {"/root", 0xd5b83f0a},
      {"", 0x84222325},
  };
  for (const Row& row : rows) EXPECT_EQ(fnv1a_low32(row.home), row.hash) << row.home;
}

// A TOVRI_SIGNIN_DIR that is not empty is used as it stands, even if relative. Otherwise the base
// is XDG_RUNTIME_DIR, then TMPDIR, then /tmp, and the folder name ends in the hash of HOME as
// eight hex digits, leading zero kept: /home/user gives 09ba673d.
TEST(StoreDir, ChoosesItsBaseFromTheEnvironment) {
  struct Row {
    Env signin_dir, runtime_dir, tmpdir, home;
    std::string expected;
  } rows[] = {
      {"/x/y", "/run/user/1000", "/t", "/home/user", "/x/y"},
      {"rel/dir", {}, {}, {}, "rel/dir"},
      {"", "/run/user/1000", {}, "/home/user", "/run/user/1000/tovri-signin-09ba673d"},
      {{}, "/run/user/1000", "/t", "/root", "/run/user/1000/tovri-signin-d5b83f0a"},
      {{}, "", {}, "/home/user", "/tmp/tovri-signin-09ba673d"},
      {{}, {}, "/var/tmp", {}, "/var/tmp/tovri-signin-84222325"},
      {{}, {}, {}, "/home/\xff", "/tmp/tovri-signin-84222325"},
  };
  for (const Row& row : rows) {
    // All four are given on every row, so no value inherited by the test run decides the result.
    // The rows share one process, so signin_dir() must read the environment anew at each call.
    ScopedEnv a("TOVRI_SIGNIN_DIR", row.signin_dir), b("XDG_RUNTIME_DIR", row.runtime_dir),
        c("TMPDIR", row.tmpdir), d("HOME", row.home);
    EXPECT_EQ(signin_dir(), row.expected);
  }
}

// White space around the value is dropped first, Unicode spaces included, and one 0 must remain.
// The value is not read as a number, so 00 leaves the feature on.
TEST(FeatureSwitch, OnlyAZeroSwitchesTheSharedSignInOff) {
  struct Row {
    Env value;
    bool enabled;
  } rows[] = {
      {"0", false}, {" 0", false}, {"\t0", false}, {"0\n", false}, {"\u00a00\u2003", false},
      {{}, true},   {"", true},    {"1", true},    {"00", true},   {"false", true},
      {"off", true}, {"\xff", true},
  };
  for (const Row& row : rows) {
    ScopedEnv env("TOVRI_SHARED_SIGNIN", row.value);
    EXPECT_EQ(shared_signin_enabled(), row.enabled) << row.value.value_or("(unset)");
  }
}

}  // namespace
}  // namespace signin

// The command-line modes of the real program, inside a keyring session (and,
// for CliModesNoVault, on a bus without a Secret Service).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "signin/shared_record.h"
#include "signin/vault.h"

namespace signin {
namespace {

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

std::string drain(int fd) {
  std::string text;
  char buffer[512];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  return text;
}

// Runs the program with `args` and the extra environment `env` ("NAME=value").
ProgramRun run_program(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    // No display at all: the modes must not need one.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv{const_cast<char*>(TOVRI_MEROVANE_BIN)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  ProgramRun run;
  run.err = drain(err[0]);
  run.out = drain(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class CliModes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovri-cli.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    env = {"TOVRI_SIGNIN_DIR=" + root + "/store",
           // The logout is refused at once and never leaves the machine.
           "https_proxy=http://127.0.0.1:9", "HTTPS_PROXY=http://127.0.0.1:9"};
    (void)vault_delete(vault_entry());
  }
  void TearDown() override {
    std::filesystem::remove_all(root);
    (void)vault_delete(vault_entry());
  }

  ProgramRun run(std::vector<std::string> args, std::vector<std::string> more_env = {}) {
    std::vector<std::string> all = env;
    all.insert(all.end(), more_env.begin(), more_env.end());
    return run_program(args, all);
  }

  void store_valid_record() {
    auto record = SharedRecord::create("user-1", "refresh-token-0001");
    ASSERT_TRUE(vault_store(vault_entry(), record->to_json()).ok());
  }

  std::string root;
  std::vector<std::string> env;
};

TEST_F(CliModes, StateTellsWhetherAValidRecordIsStored) {
  ProgramRun empty = run({"--tovri-signin-state"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "shared sign-in: signed out\n");
  EXPECT_EQ(empty.err, "");

  ASSERT_TRUE(vault_store(vault_entry(), R"({"v":2})").ok());
  EXPECT_EQ(run({"--tovri-signin-state"}).out, "shared sign-in: signed out\n");

  store_valid_record();
  ProgramRun in = run({"--tovri-signin-state"});
  EXPECT_EQ(in.status, 0);
  EXPECT_EQ(in.out, "shared sign-in: signed in\n");
  EXPECT_EQ(in.err, "");
}

TEST_F(CliModes, StateWinsOverSignOutInEitherOrder) {
  store_valid_record();
  for (auto args : {std::vector<std::string>{"--tovri-signout", "--tovri-signin-state"},
                    std::vector<std::string>{"--tovri-signin-state", "--tovri-signout"},
                    std::vector<std::string>{"https://web.tovri.ir/x", "--tovri-signin-state"}}) {
    ProgramRun r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "shared sign-in: signed in\n");
  }
}

TEST_F(CliModes, SignOutRemovesTheRecordThenFindsNone) {
  store_valid_record();
  ProgramRun first = run({"https://web.tovri.ir/x", "--tovri-signout"}, {"TOVRI_SHARED_SIGNIN=0"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, "shared sign-in: signed out (record removed)\n");
  EXPECT_EQ(first.err, "");
  EXPECT_TRUE(std::filesystem::exists(root + "/store/signed-out-at"));
  EXPECT_FALSE(std::filesystem::exists(root + "/store/device.lock"));

  ProgramRun second = run({"--tovri-signout"});
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.out, "shared sign-in: signed out (no record)\n");
  EXPECT_EQ(run({"--tovri-signin-state"}, {"TOVRI_SHARED_SIGNIN=0"}).out,
            "shared sign-in: signed out\n");
}

TEST_F(CliModes, ALockHeldElsewhereIsBusy) {
  store_valid_record();
  std::filesystem::create_directories(root + "/store");
  std::ofstream(root + "/store/device.lock") << "1\n";
  ProgramRun r = run({"--tovri-signout"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "shared sign-in: sign-out failed (busy)\n");
  EXPECT_EQ(run({"--tovri-signin-state"}).out, "shared sign-in: signed in\n");
}

using CliModesNoVault = CliModes;

TEST_F(CliModesNoVault, StateIsSignedOutAndSignOutFails) {
  ProgramRun state = run({"--tovri-signin-state"});
  EXPECT_EQ(state.status, 0);
  EXPECT_EQ(state.out, "shared sign-in: signed out\n");
  EXPECT_EQ(state.err, "");

  ProgramRun out = run({"--tovri-signout"});
  EXPECT_EQ(out.status, 2);
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(out.err, "shared sign-in: sign-out failed (no-vault)\n");
}

}  // namespace
}  // namespace signin

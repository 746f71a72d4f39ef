// The command-line modes of the real program, inside a keyring session (and,
// for CliModesNoVault, on a bus without a Secret Service).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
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
  double seconds = 0;
};

constexpr rlim_t kMemoryLimit = rlim_t{2} << 30;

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
    // A program that hangs or grows without bound ends instead of holding
    // the suite; both the alarm and the limit survive the exec.
    alarm(30);
    struct rlimit memory = {kMemoryLimit, kMemoryLimit};
    setrlimit(RLIMIT_AS, &memory);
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
  auto start = std::chrono::steady_clock::now();
  ProgramRun run;
  run.err = drain(err[0]);
  run.out = drain(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Another local user can plant these where the store falls back to the
// shared temporary folder; the sign-out must neither hang nor grow on them
// while it holds the lock.
TEST_F(CliModes, SignOutCompletesPastAMarkerThatIsNoFile) {
  const std::string store = root + "/store";
  const std::string marker = store + "/signed-out-at";
  struct Row {
    const char* name;
    int (*plant)(const char* path);
  } rows[] = {
      {"a FIFO", [](const char* path) { return mkfifo(path, 0600); }},
      {"a symlink to /dev/zero", [](const char* path) { return symlink("/dev/zero", path); }},
  };
  for (const Row& row : rows) {
    std::filesystem::remove_all(store);
    ASSERT_EQ(mkdir(store.c_str(), 0700), 0);
    ASSERT_EQ(row.plant(marker.c_str()), 0) << row.name;
    store_valid_record();
    ProgramRun r = run({"--tovri-signout"});
    EXPECT_EQ(r.status, 0) << row.name;
    EXPECT_EQ(r.out, "shared sign-in: signed out (record removed)\n") << row.name;
    EXPECT_FALSE(exists(store + "/device.lock")) << row.name;
    EXPECT_LT(r.seconds, 5.0) << row.name;
    std::printf("[ timing   ] sign-out past %s: %.2f s\n", row.name, r.seconds);
  }
}

// The store directory's guard is held only for a moment by this program;
// someone who keeps it must not hold up the sign-out, whose lock file is then
// left to go stale.
TEST_F(CliModes, SignOutDoesNotWaitForAGuardKeptElsewhere) {
  const std::string store = root + "/store";
  ASSERT_EQ(mkdir(store.c_str(), 0700), 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t keeper = fork();
  if (keeper == 0) {
    int fd = open(store.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], "k", 1) != 1) _exit(1);
    sleep(20);
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  store_valid_record();
  ProgramRun r = run({"--tovri-signout"});
  kill(keeper, SIGKILL);
  waitpid(keeper, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "shared sign-in: signed out (record removed)\n");
  EXPECT_LT(r.seconds, 3.0);
  std::printf("[ timing   ] sign-out beside a kept guard: %.2f s\n", r.seconds);
}

// A link of this user's to a private folder of this user's is a store like
// any other; any other link, or one to a folder others may write, is not.
TEST_F(CliModes, AStoreDirectoryThatIsASymlinkIsUsedOnlyWhenAllIsOwn) {
  const std::string real = root + "/real";
  ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
  ASSERT_EQ(symlink(real.c_str(), (root + "/link").c_str()), 0);
  store_valid_record();
  ProgramRun own = run({"--tovri-signout"}, {"TOVRI_SIGNIN_DIR=" + root + "/link"});
  EXPECT_EQ(own.status, 0);
  EXPECT_EQ(own.out, "shared sign-in: signed out (record removed)\n");
  EXPECT_TRUE(exists(real + "/signed-out-at"));
  EXPECT_FALSE(exists(real + "/device.lock"));

  const std::string open_dir = root + "/open";
  ASSERT_EQ(mkdir(open_dir.c_str(), 0700), 0);
  ASSERT_EQ(chmod(open_dir.c_str(), 0777), 0);
  ASSERT_EQ(symlink(open_dir.c_str(), (root + "/link-to-open").c_str()), 0);
  std::vector<std::string> refused = {root + "/link-to-open"};
  if (geteuid() == 0) {
    ASSERT_EQ(symlink(real.c_str(), (root + "/foreign-link").c_str()), 0);
    ASSERT_EQ(lchown((root + "/foreign-link").c_str(), 65534, 65534), 0);
    refused.push_back(root + "/foreign-link");
  }
  for (const std::string& dir : refused) {
    store_valid_record();
    ProgramRun r = run({"--tovri-signout"}, {"TOVRI_SIGNIN_DIR=" + dir});
    EXPECT_EQ(r.status, 2) << dir;
    EXPECT_EQ(r.err, "shared sign-in: sign-out failed (busy)\n") << dir;
  }
  EXPECT_FALSE(exists(open_dir + "/signed-out-at"));
  EXPECT_EQ(run({"--tovri-signin-state"}).out, "shared sign-in: signed in\n");
}

// Peers read these secrets as no record; so does this program.
TEST_F(CliModes, ASecretWithAByteOrderMarkOrANulIsNoRecord) {
  const std::string valid = SharedRecord::create("user-1", "refresh-token-0001")->to_json();
  for (const std::string& secret :
       {"\xEF\xBB\xBF" + valid, valid + std::string("\0junk", 5), valid + std::string(1, '\0')}) {
    ASSERT_TRUE(vault_store(vault_entry(), secret).ok());
    ProgramRun state = run({"--tovri-signin-state"});
    EXPECT_EQ(state.out, "shared sign-in: signed out\n") << secret.size();
    ProgramRun out = run({"--tovri-signout"});
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.out, "shared sign-in: signed out (no record)\n") << secret.size();
  }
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

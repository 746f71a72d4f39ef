// The device lock, contended by real processes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <new>
#include <thread>

#include "signin/device_lock.h"
#include "signin/device_lock_testing.h"
#include "temp_env.h"

namespace signin {
namespace {

using namespace std::chrono_literals;
using signin_test::TempDir;
using Clock = std::chrono::steady_clock;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A lock file left by someone else, with its time `offset` away from now.
void plant_lock_file(const std::string& path, std::chrono::seconds offset) {
  std::ofstream(path) << "99999\n";
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec += offset.count();
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs `body` in a child process and returns its exit status.
template <class Body>
pid_t spawn(Body body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

int wait_status(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

TEST(DeviceLock, FreeLockIsTakenAndReleased) {
  TempDir root;
  const std::string dir = root / "store/nested";
  auto lock = acquire_device_lock(dir, 3s);
  ASSERT_TRUE(lock.ok()) << lock.error();
  EXPECT_TRUE(lock->held());
  EXPECT_EQ(lock->path(), dir + "/device.lock");
  EXPECT_EQ(read_file(lock->path()), std::to_string(getpid()) + "\n");
  struct stat st;
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  lock->release();
  EXPECT_FALSE(lock->held());
  EXPECT_FALSE(exists(dir + "/device.lock"));
  lock->release();  // a second release does nothing
}

TEST(DeviceLock, ReleasedWhenItsOwnerGoesOutOfScope) {
  TempDir dir;
  { auto lock = acquire_device_lock(dir.path(), 3s); ASSERT_TRUE(lock.ok()); }
  EXPECT_FALSE(exists(dir / "device.lock"));
}

TEST(DeviceLock, AnotherProcessWaitsUntilTheHolderReleases) {
  TempDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = spawn([&] {
    auto lock = acquire_device_lock(dir.path(), 3s);
    if (!lock.ok()) return 1;
    char c = 'x';
    if (write(ready[1], &c, 1) != 1) return 1;
    std::this_thread::sleep_for(600ms);
    return 0;
  });
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  auto start = Clock::now();
  auto lock = acquire_device_lock(dir.path(), 3s);
  ASSERT_TRUE(lock.ok()) << lock.error();
  EXPECT_GE(seconds_since(start), 0.4);
  EXPECT_EQ(wait_status(holder), 0);
  close(ready[0]);
  close(ready[1]);
}

TEST(DeviceLock, ALiveLockTimesOutAndStays) {
  struct Row {
    const char* name;
    std::chrono::seconds offset;
  } rows[] = {{"10 s old", -10s}, {"10 s ahead", 10s}, {"19 s ahead", 19s}};
  for (const Row& row : rows) {
    TempDir dir;
    plant_lock_file(dir / "device.lock", row.offset);
    auto start = Clock::now();
    auto lock = acquire_device_lock(dir.path(), 3s);
    double elapsed = seconds_since(start);
    EXPECT_FALSE(lock.ok()) << row.name;
    EXPECT_GE(elapsed, 3.0) << row.name;
    EXPECT_LT(elapsed, 5.0) << row.name;
    EXPECT_EQ(read_file(dir / "device.lock"), "99999\n") << row.name;
  }
}

// After the clock stepped back, a live holder's file lies in the future;
// taking it over would break the lock of a peer that is still working.
TEST(DeviceLock, AFutureDatedLockIsNeverStale) {
  for (std::chrono::seconds ahead : {21s, 3600s, 10 * 365 * 86400s}) {
    TempDir dir;
    plant_lock_file(dir / "device.lock", ahead);
    auto start = Clock::now();
    auto lock = acquire_device_lock(dir.path(), 500ms);
    EXPECT_FALSE(lock.ok()) << ahead.count() << " s ahead";
    EXPECT_GE(seconds_since(start), 0.5);
    EXPECT_EQ(read_file(dir / "device.lock"), "99999\n") << ahead.count() << " s ahead";
  }
}

TEST(DeviceLock, AStaleLockIsTakenOverAtOnce) {
  struct Row {
    const char* name;
    std::chrono::seconds offset;
  } rows[] = {{"25 s old", -25s}, {"an hour old", -3600s}};
  for (const Row& row : rows) {
    TempDir dir;
    plant_lock_file(dir / "device.lock", row.offset);
    // With a zero time-out a live file fails at once, so success shows the
    // file was taken over without any wait.
    auto lock = acquire_device_lock(dir.path(), 0ms);
    ASSERT_TRUE(lock.ok()) << row.name;
    EXPECT_EQ(read_file(dir / "device.lock"), std::to_string(getpid()) + "\n") << row.name;
  }
}

// Shared by the racing takers of one round, in memory that survives fork.
struct TakeoverRace {
  std::atomic<int> in_window{0};
};
TakeoverRace* g_race = nullptr;
constexpr int kTakers = 4;

// Holds each taker inside the take-over window until all have arrived (or,
// with a working guard, where only one can be inside, until a short wait
// ran out), then lets them remove the file one after another. So a guard
// that does not exclude lets every taker remove the file its predecessor
// has just created, and each of them wins.
void hold_takers_in_window() {
  int me = g_race->in_window.fetch_add(1);
  auto deadline = Clock::now() + 300ms;
  while (g_race->in_window.load() < kTakers && Clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  std::this_thread::sleep_for(me * 50ms);
}

TEST(DeviceLock, ExactlyOneOfRacingTakersWinsAStaleLock) {
  void* shared = mmap(nullptr, sizeof(TakeoverRace), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  g_race = new (shared) TakeoverRace;
  set_takeover_hook(hold_takers_in_window);
  for (int round = 0; round < 10; ++round) {
    g_race->in_window = 0;
    TempDir dir;
    plant_lock_file(dir / "device.lock", -60s);
    int go[2], won[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(won), 0);
    std::vector<pid_t> takers;
    for (int i = 0; i < kTakers; ++i) {
      takers.push_back(spawn([&] {
        char c;
        if (read(go[0], &c, 1) != 1) return 1;
        auto lock = acquire_device_lock(dir.path(), 0ms);
        if (lock.ok()) {
          if (write(won[1], "w", 1) != 1) return 1;
          std::this_thread::sleep_for(200ms);
        }
        return 0;
      }));
    }
    ASSERT_EQ(write(go[1], "gggg", kTakers), kTakers);
    for (pid_t pid : takers) EXPECT_EQ(wait_status(pid), 0);
    close(won[1]);
    std::string winners;
    char c;
    while (read(won[0], &c, 1) == 1) winners.push_back(c);
    EXPECT_EQ(winners, "w") << "round " << round;
    EXPECT_GE(g_race->in_window.load(), 1) << "no taker reached the take-over";
    EXPECT_FALSE(exists(dir / "device.lock"));
    close(go[0]);
    close(go[1]);
    close(won[0]);
  }
  set_takeover_hook(nullptr);
  munmap(shared, sizeof(TakeoverRace));
}

TEST(DeviceLock, ReleaseLeavesAFileThatIsNotItsOwn) {
  TempDir dir;
  auto lock = acquire_device_lock(dir.path(), 3s);
  ASSERT_TRUE(lock.ok());
  // A peer judged the file stale, removed it and took the lock itself.
  ASSERT_EQ(unlink(lock->path().c_str()), 0);
  std::ofstream(lock->path()) << "12345\n";
  lock->release();
  EXPECT_EQ(read_file(dir / "device.lock"), "12345\n");
}

TEST(DeviceLock, ReleaseOfAFileAlreadyGoneIsQuiet) {
  TempDir dir;
  auto lock = acquire_device_lock(dir.path(), 3s);
  ASSERT_TRUE(lock.ok());
  ASSERT_EQ(unlink(lock->path().c_str()), 0);
  lock->release();
  EXPECT_FALSE(lock->held());
}

int64_t mtime_ns(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// Real time, past the 20 s stale age: a holder that does nothing at all (as
// one stuck in a vault prompt) keeps its lock; once it is dead, its file ages.
TEST(DeviceLock, AHolderKeepsItsFileFreshUntilItDies) {
  TempDir dir;
  const std::string lock_path = dir / "device.lock";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = spawn([&] {
    auto lock = acquire_device_lock(dir.path(), 3s);
    if (!lock.ok() || write(ready[1], "r", 1) != 1) return 1;
    std::this_thread::sleep_for(120s);
    return 0;
  });
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  auto start = Clock::now();
  while (seconds_since(start) < 24.0) {
    ASSERT_FALSE(acquire_device_lock(dir.path(), 0ms).ok())
        << "a peer took a live holder's lock after " << seconds_since(start) << " s";
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    int64_t age_ns = static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec -
                     mtime_ns(lock_path);
    EXPECT_LT(age_ns, 8'000'000'000) << "after " << seconds_since(start) << " s";
    std::this_thread::sleep_for(1s);
  }

  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  int64_t left_at = mtime_ns(lock_path);
  std::this_thread::sleep_for(6s);
  EXPECT_EQ(mtime_ns(lock_path), left_at) << "a dead holder's file was freshened";
  close(ready[0]);
  close(ready[1]);
}

TEST(DeviceLock, ReleaseStopsFreshening) {
  TempDir dir;
  auto lock = acquire_device_lock(dir.path(), 3s);
  ASSERT_TRUE(lock.ok());
  auto start = Clock::now();
  lock->release();
  EXPECT_LT(seconds_since(start), 1.0) << "release waited for the keeper's period";
  EXPECT_FALSE(exists(dir / "device.lock"));
}

// Someone keeps the store directory's guard: the release gives up after a
// short wait and leaves its file to go stale, and a take-over of a stale file
// falls back to the time-out, instead of either one blocking.
TEST(DeviceLock, AGuardKeptByAnotherProcessDoesNotBlock) {
  TempDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t keeper = spawn([&] {
    int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], "k", 1) != 1) return 1;
    std::this_thread::sleep_for(60s);
    return 0;
  });
  auto lock = acquire_device_lock(dir.path(), 3s);
  ASSERT_TRUE(lock.ok()) << lock.error();
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);

  auto start = Clock::now();
  lock->release();
  EXPECT_LT(seconds_since(start), 1.5);
  EXPECT_FALSE(lock->held());
  EXPECT_TRUE(exists(dir / "device.lock"));

  plant_lock_file(dir / "device.lock", -60s);
  start = Clock::now();
  auto taken = acquire_device_lock(dir.path(), 1s);
  EXPECT_FALSE(taken.ok());
  EXPECT_LT(seconds_since(start), 2.5);
  EXPECT_EQ(read_file(dir / "device.lock"), "99999\n");

  kill(keeper, SIGKILL);
  waitpid(keeper, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

TEST(DeviceLock, FileSystemErrorsFailAtOnceWithTheirReason) {
  TempDir root;
  std::ofstream(root / "plain") << "x";
  const std::string open_dir = root / "open";
  ASSERT_EQ(mkdir(open_dir.c_str(), 0700), 0);
  ASSERT_EQ(chmod(open_dir.c_str(), 0777), 0);
  ASSERT_EQ(symlink(open_dir.c_str(), (root / "link-to-open").c_str()), 0);
  ASSERT_EQ(symlink((root / "plain").c_str(), (root / "link-to-file").c_str()), 0);
  const std::string real = root / "real";
  ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
  ASSERT_EQ(symlink(real.c_str(), (root / "link").c_str()), 0);
  ASSERT_EQ(symlink((root / "link").c_str(), (root / "link-to-link").c_str()), 0);

  struct Row {
    std::string dir, reason;
  };
  std::vector<Row> rows = {
      {root / "plain", "plain: not a directory"},
      {root / "plain/sub", "plain: not a directory"},
      {root / "link-to-open", "a symlink to a directory that others may write"},
      {root / "link-to-file", "link-to-file: not a directory"},
      {root / "link-to-link", "a symlink to something other than a real directory"},
  };
  if (geteuid() == 0) {
    const std::string foreign = root / "foreign";
    ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    ASSERT_EQ(symlink(foreign.c_str(), (root / "link-to-foreign").c_str()), 0);
    ASSERT_EQ(symlink(real.c_str(), (root / "foreign-link").c_str()), 0);
    ASSERT_EQ(lchown((root / "foreign-link").c_str(), 65534, 65534), 0);
    rows.push_back({foreign, "owned by another user"});
    rows.push_back({root / "link-to-foreign", "a symlink to a directory owned by another user"});
    rows.push_back({root / "foreign-link", "a symlink owned by another user"});
  }
  for (const Row& row : rows) {
    auto start = Clock::now();
    auto lock = acquire_device_lock(row.dir, 3s);
    ASSERT_FALSE(lock.ok()) << row.dir;
    EXPECT_NE(lock.error().find(row.reason), std::string::npos) << row.dir << ": " << lock.error();
    EXPECT_LT(seconds_since(start), 2.0) << row.dir;
  }
  EXPECT_FALSE(exists(real + "/device.lock"));
  struct stat st;
  ASSERT_EQ(stat(open_dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0777u) << "a refused directory's mode was changed";
}

// A symlink of this user's to a private directory of this user's is an
// existing directory like any other.
TEST(DeviceLock, AnOwnSymlinkToAnOwnPrivateDirectoryIsUsed) {
  TempDir root;
  const std::string real = root / "real";
  ASSERT_EQ(mkdir(real.c_str(), 0755), 0);
  ASSERT_EQ(symlink(real.c_str(), (root / "link").c_str()), 0);
  ASSERT_EQ(symlink("real", (root / "relative").c_str()), 0);
  for (const std::string& dir : {root / "link", root / "relative"}) {
    auto lock = acquire_device_lock(dir, 3s);
    ASSERT_TRUE(lock.ok()) << dir << ": " << lock.error();
    EXPECT_TRUE(exists(real + "/device.lock"));
    lock->release();
    EXPECT_FALSE(exists(real + "/device.lock"));
  }
  struct stat st;
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// A stale file that cannot be removed must not make the attempts spin
// forever. A read-only file system is the one place where even root cannot
// remove it, so the case runs in a private mount namespace.
TEST(DeviceLock, AStaleFileThatCannotBeRemovedTimesOut) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a private mount namespace";
  TempDir root;
  const std::string dir = root / "ro";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  pid_t child = spawn([&] {
    if (unshare(CLONE_NEWNS) != 0) return 77;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "mode=0700") != 0) return 77;
    plant_lock_file(dir + "/device.lock", -60s);
    if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return 77;
    auto start = Clock::now();
    auto lock = acquire_device_lock(dir, 1s);
    double elapsed = seconds_since(start);
    if (lock.ok()) return 1;
    return elapsed >= 1.0 && elapsed < 2.0 ? 0 : 2;
  });
  int status = wait_status(child);
  if (status == 77) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace signin

// The device lock, contended by real processes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "signin/device_lock.h"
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

TEST(DeviceLock, AStaleLockIsTakenOverAtOnce) {
  struct Row {
    const char* name;
    std::chrono::seconds offset;
  } rows[] = {{"25 s old", -25s}, {"an hour old", -3600s}, {"25 s ahead", 25s}};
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

TEST(DeviceLock, ExactlyOneOfRacingTakersWinsAStaleLock) {
  for (int round = 0; round < 20; ++round) {
    TempDir dir;
    plant_lock_file(dir / "device.lock", -60s);
    int go[2], won[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(won), 0);
    std::vector<pid_t> takers;
    for (int i = 0; i < 4; ++i) {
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
    ASSERT_EQ(write(go[1], "gggg", 4), 4);
    for (pid_t pid : takers) EXPECT_EQ(wait_status(pid), 0);
    close(won[1]);
    std::string winners;
    char c;
    while (read(won[0], &c, 1) == 1) winners.push_back(c);
    EXPECT_EQ(winners, "w") << "round " << round;
    EXPECT_FALSE(exists(dir / "device.lock"));
    close(go[0]);
    close(go[1]);
    close(won[0]);
  }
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

TEST(DeviceLock, RefreshKeepsALongHolderLive) {
  TempDir dir;
  auto lock = acquire_device_lock(dir.path(), 3s);
  ASSERT_TRUE(lock.ok());
  plant_lock_file(lock->path(), -25s);  // as if the holder had worked 25 s
  lock->refresh();
  pid_t peer = spawn([&] { return acquire_device_lock(dir.path(), 100ms).ok() ? 1 : 0; });
  EXPECT_EQ(wait_status(peer), 0) << "the peer took a live holder's lock";
  EXPECT_TRUE(exists(lock->path()));
}

TEST(DeviceLock, FileSystemErrorsFailAtOnce) {
  TempDir root;
  std::ofstream(root / "plain") << "x";
  const std::string real = root / "real";
  ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
  ASSERT_EQ(symlink(real.c_str(), (root / "link").c_str()), 0);

  std::vector<std::string> dirs = {root / "plain", root / "plain/sub", root / "link"};
  if (geteuid() == 0) {
    const std::string foreign = root / "foreign";
    ASSERT_EQ(mkdir(foreign.c_str(), 0777), 0);
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    dirs.push_back(foreign);
  }
  for (const std::string& dir : dirs) {
    auto start = Clock::now();
    auto lock = acquire_device_lock(dir, 3s);
    EXPECT_FALSE(lock.ok()) << dir;
    EXPECT_LT(seconds_since(start), 2.0) << dir;
  }
  EXPECT_FALSE(exists(real + "/device.lock"));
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

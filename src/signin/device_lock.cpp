#include "signin/device_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "signin/device_lock_testing.h"
#include "signin/lock_keeper.h"
#include "signin/store_dir.h"
#include "signin/write_all.h"

namespace signin {
namespace {

constexpr int64_t kStaleAfterNs = 20'000'000'000;
constexpr auto kPollInterval = std::chrono::milliseconds(40);
// Well inside the stale age, so a loaded machine still touches in time.
constexpr auto kKeepFreshEvery = std::chrono::milliseconds(5000);
// The directory guard is held for one lstat and unlink at a time; waiting
// longer than this means someone keeps it, and then the work is skipped.
constexpr auto kGuardWait = std::chrono::milliseconds(500);
constexpr auto kGuardRetry = std::chrono::milliseconds(2);

std::atomic<void (*)()> g_takeover_hook{nullptr};

int64_t to_ns(const struct timespec& ts) {
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// A lock file is abandoned when it is more than 20 s old. One dated in the
// future is live: after the clock stepped back, its holder is still working
// and keeps it fresh, and peers of the platform judge it the same way.
bool is_stale(const struct stat& st) {
  struct timespec now;
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  return to_ns(now) - to_ns(st.st_mtim) > kStaleAfterNs;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Serialises the check-and-remove of a lock file between the processes of
// this program: an advisory lock on the store directory, held only for the
// moment of one check. Without it a peer could remove a lock file that
// another peer had just created after removing the stale one, and both would
// hold the lock. Where the directory cannot be opened the check runs
// unguarded, as the platform's other apps do; where someone keeps the guard
// beyond a short wait, it is not granted and the caller skips its work.
class DirGuard {
 public:
  explicit DirGuard(const std::string& dir)
      : m_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (m_fd < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + kGuardWait;
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return;
      if (std::chrono::steady_clock::now() >= deadline) {
        m_granted = false;
        return;
      }
      std::this_thread::sleep_for(kGuardRetry);
    }
  }
  ~DirGuard() {
    if (m_fd >= 0) ::close(m_fd);  // closing drops the advisory lock
  }
  DirGuard(const DirGuard&) = delete;
  DirGuard& operator=(const DirGuard&) = delete;

  bool granted() const { return m_granted; }

 private:
  int m_fd;
  bool m_granted = true;
};

std::string parent_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

enum class Takeover { TryAgain, CannotRemove };

// Removes the lock file only if it is still the very file that was judged
// stale, and still stale.
Takeover take_over_stale(const std::string& lock_path, const struct stat& examined) {
  DirGuard guard(parent_of(lock_path));
  if (!guard.granted()) return Takeover::CannotRemove;
  struct stat now;
  if (::lstat(lock_path.c_str(), &now) != 0) return Takeover::TryAgain;  // gone: try again
  if (!same_file(now, examined) || !is_stale(now)) return Takeover::TryAgain;
  if (auto hook = g_takeover_hook.load()) hook();
  if (::unlink(lock_path.c_str()) == 0 || errno == ENOENT) return Takeover::TryAgain;
  return Takeover::CannotRemove;
}

void write_pid(int fd) { (void)write_all(fd, std::to_string(::getpid()) + "\n"); }

}  // namespace

void set_takeover_hook(void (*hook)()) { g_takeover_hook.store(hook); }

DeviceLock::DeviceLock(std::string path, int fd, dev_t device, ino_t inode)
    : m_path(std::move(path)),
      m_fd(fd),
      m_device(device),
      m_inode(inode),
      m_held(true),
      m_keeper(std::make_unique<LockKeeper>(fd, kKeepFreshEvery)) {}

DeviceLock::DeviceLock(DeviceLock&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_fd(other.m_fd),
      m_device(other.m_device),
      m_inode(other.m_inode),
      m_held(other.m_held),
      m_keeper(std::move(other.m_keeper)) {
  other.m_fd = -1;
  other.m_held = false;
}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
  if (this != &other) {
    release();
    m_path = std::move(other.m_path);
    m_fd = other.m_fd;
    m_device = other.m_device;
    m_inode = other.m_inode;
    m_held = other.m_held;
    m_keeper = std::move(other.m_keeper);
    other.m_fd = -1;
    other.m_held = false;
  }
  return *this;
}

DeviceLock::~DeviceLock() { release(); }

void DeviceLock::release() {
  if (!m_held) return;
  m_keeper.reset();
  {
    DirGuard guard(parent_of(m_path));
    struct stat st;
    if (guard.granted() && ::lstat(m_path.c_str(), &st) == 0 && st.st_dev == m_device &&
        st.st_ino == m_inode) {
      ::unlink(m_path.c_str());
    }
  }
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_held = false;
}

base::Result<DeviceLock> acquire_device_lock(const std::string& dir,
                                             std::chrono::milliseconds timeout) {
  if (auto made = create_store_dir(dir); !made.ok()) return base::err(made.error());
  if (auto owned = check_owned_dir(dir); !owned.ok()) return base::err(owned.error());
  ::chmod(dir.c_str(), 0700);

  const std::string lock_path = join_path(dir, "device.lock");
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    int fd = ::open(lock_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      write_pid(fd);
      struct stat st {};
      ::fstat(fd, &st);
      return DeviceLock(lock_path, fd, st.st_dev, st.st_ino);
    }
    if (errno == EINTR) continue;
    if (errno != EEXIST) return base::err(lock_path + ": " + std::strerror(errno));

    struct stat st;
    if (::lstat(lock_path.c_str(), &st) == 0 && is_stale(st)) {
      // A stale file that cannot be removed falls through to the time-out
      // test below; otherwise the attempts would never end.
      if (take_over_stale(lock_path, st) == Takeover::TryAgain) continue;
    }
    if (std::chrono::steady_clock::now() - start >= timeout) return base::err("timed out");
    std::this_thread::sleep_for(kPollInterval);
  }
}

}  // namespace signin

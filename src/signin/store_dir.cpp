/*
 * Finds, creates and vets the directory in which the sign-in files of one user lie. signin_dir
 * only computes a path, create_store_dir makes it, and the two checks decide whether it may be
 * used. Both checks rest on owned_dir_status, which looks at a symlink itself before it looks at
 * the target; check_private_dir then adds a test of the write bits.
 */
#include "signin/store_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/unicode.h"

namespace signin {
namespace {

std::string env_or_empty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

uint32_t fnv1a_low32(std::string_view bytes) {
  // Multiplying modulo 2^32 keeps exactly the low half of the 64-bit hash.
  uint32_t h = 0x84222325u;
  for (unsigned char b : bytes) {
    h ^= b;
    // The 64-bit FNV prime is 2^40 + 0x1B3. The 2^40 part cannot reach the low 32 bits, so
    // multiplying by 0x1B3 is enough.
    h *= 0x1B3u;
  }
  return h;
}

std::string join_path(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // "/tmp" and "/tmp/" joined with "a" both give "/tmp/a"; an empty dir gives "/a".
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

std::string signin_dir() {
  std::string explicit_dir = env_or_empty("TOVRI_SIGNIN_DIR");
  if (!explicit_dir.empty()) return explicit_dir;

  std::string base = env_or_empty("XDG_RUNTIME_DIR");
  if (base.empty()) {
    const char* tmpdir = std::getenv("TMPDIR");
    base = tmpdir ? std::string(tmpdir) : std::string("/tmp");
  }
  std::string home = env_or_empty("HOME");
  // A HOME that is not valid UTF-8 is hashed as if it were empty.
  if (!base::is_valid_utf8(home)) home.clear();

  char name[32];
  // Needs 13 characters for the prefix, 8 for the digits and 1 for the NUL, 22 of the 32 bytes.
  std::snprintf(name, sizeof name, "tovri-signin-%08x", fnv1a_low32(home));
  return join_path(base, name);
}

base::Result<void> create_store_dir(const std::string& dir) {
  if (dir.empty()) return base::err("empty store directory");
  std::string partial;
  size_t pos = 0;
  // Each round extends the prefix to the next slash: "/a/b" gives "", which is skipped, then "/a",
  // then "/a/b". A doubled slash only repeats a directory that exists by then.
  while (pos <= dir.size()) {
    size_t slash = dir.find('/', pos);
    if (slash == std::string::npos) slash = dir.size();
    partial = dir.substr(0, slash);
    pos = slash + 1;
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0777) == 0) continue;
    // Saved at once, since later calls may overwrite errno.
    int error = errno;
    struct stat st;
    if (error != EEXIST) return base::err(partial + ": " + std::strerror(error));
    // EEXIST also comes back for a plain file. stat follows symlinks, so a link to a directory
    // passes here; ownership is left to check_owned_dir.
    if (::stat(partial.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      return base::err(partial + ": not a directory");
    }
  }
  return {};
}

namespace {

constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

std::string system_error(const std::string& path) { return path + ": " + std::strerror(errno); }

// Where the symlink `link` points, read relative to the folder it lies in.
base::Result<std::string> link_target(const std::string& link) {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
  if (n < 0) return base::err(system_error(link));
  // readlink cuts a long target without an error and adds no NUL, so a full buffer may hold only
  // part of the target.
  if (static_cast<size_t>(n) == sizeof buffer) return base::err(link + ": symlink target too long");
  std::string target(buffer, static_cast<size_t>(n));
  size_t slash = link.rfind('/');
  if (target.empty()) return base::err(link + ": empty symlink");
  if (target.front() == '/' || slash == std::string::npos) return target;
  // The link "/run/x" with the target "y" gives "/run/y".
  return link.substr(0, slash + 1) + target;
}

// The status of the directory that `dir` names when it is this user's own
// (see check_owned_dir), else why not.
base::Result<struct stat> owned_dir_status(const std::string& dir) {
  struct stat st;
  // lstat, not stat: a symlink must be seen as one, so that its own owner is checked too.
  if (::lstat(dir.c_str(), &st) != 0) return base::err(system_error(dir));
  if (!S_ISLNK(st.st_mode)) {
    if (!S_ISDIR(st.st_mode)) return base::err(dir + ": not a directory");
    if (st.st_uid != ::geteuid()) return base::err(dir + ": owned by another user");
    // The write bits of a real directory are not judged here; check_private_dir reads them from
    // the returned status.
    return st;
  }
  if (st.st_uid != ::geteuid()) return base::err(dir + ": a symlink owned by another user");
  auto target = link_target(dir);
  if (!target.ok()) return base::err(target.error());
  // lstat again: a chain of links could pass through someone else's.
  if (::lstat(target->c_str(), &st) != 0) return base::err(system_error(*target));
  if (!S_ISDIR(st.st_mode)) {
    return base::err(dir + ": a symlink to something other than a real directory");
  }
  if (st.st_uid != ::geteuid()) {
    return base::err(dir + ": a symlink to a directory owned by another user");
  }
  if (st.st_mode & kWritableByOthers) {
    return base::err(dir + ": a symlink to a directory that others may write");
  }
  return st;
}

}  // namespace

base::Result<void> check_owned_dir(const std::string& dir) {
  auto status = owned_dir_status(dir);
  if (!status.ok()) return base::err(status.error());
  return {};
}

base::Result<void> check_private_dir(const std::string& dir) {
  auto status = owned_dir_status(dir);
  if (!status.ok()) return base::err(status.error());
  if (status->st_mode & kWritableByOthers) return base::err(dir + ": writable by others");
  return {};
}

}  // namespace signin

#include "signin/store_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    h *= 0x1B3u;
  }
  return h;
}

std::string join_path(std::string_view dir, std::string_view name) {
  std::string path(dir);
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
  if (!base::is_valid_utf8(home)) home.clear();

  char name[32];
  std::snprintf(name, sizeof name, "tovri-signin-%08x", fnv1a_low32(home));
  return join_path(base, name);
}

base::Result<void> create_store_dir(const std::string& dir) {
  if (dir.empty()) return base::err("empty store directory");
  std::string partial;
  size_t pos = 0;
  while (pos <= dir.size()) {
    size_t slash = dir.find('/', pos);
    if (slash == std::string::npos) slash = dir.size();
    partial = dir.substr(0, slash);
    pos = slash + 1;
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0777) == 0) continue;
    int error = errno;
    struct stat st;
    if (error == EEXIST && ::stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    return base::err(partial + ": " + std::strerror(error));
  }
  return {};
}

base::Result<void> check_owned_dir(const std::string& dir) {
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0) return base::err(dir + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return base::err(dir + ": not a directory");
  if (st.st_uid != ::geteuid()) return base::err(dir + ": owned by another user");
  return {};
}

}  // namespace signin

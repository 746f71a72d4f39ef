#include "shell/download_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace shell {

namespace {

base::Error errno_error(int error) { return base::err(std::strerror(error)); }

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int get() const { return m_fd; }
  // Closes now, so that a failing close (a delayed write error) is seen.
  int close() {
    const int result = ::close(m_fd);
    m_fd = -1;
    return result;
  }

 private:
  int m_fd;
};

}  // namespace

base::Result<void> prepare_download_directory(const std::filesystem::path& directory) {
  const std::filesystem::path parent = directory.parent_path();
  if (!parent.empty()) {
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (error) return base::err(error.message());
  }
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return errno_error(errno);
  return check_download_directory(directory);
}

base::Result<void> check_download_directory(const std::filesystem::path& directory) {
  struct stat info {};
  if (::lstat(directory.c_str(), &info) != 0) return errno_error(errno);
  const bool private_directory = S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
                                 (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  if (!private_directory) return base::err(kUnsafeDownloadDirectory);
  return {};
}

base::Result<void> create_empty_download(const std::filesystem::path& file) {
  Descriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (fd.get() < 0) return errno_error(errno);
  if (fd.close() != 0) return errno_error(errno);
  return {};
}

base::Result<void> append_to_download(const std::filesystem::path& file,
                                      std::span<const uint8_t> bytes) {
  Descriptor fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return errno_error(errno);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd.get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno_error(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  if (fd.close() != 0) return errno_error(errno);
  return {};
}

std::optional<uint64_t> download_size(const std::filesystem::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

void make_executable(const std::filesystem::path& file) {
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  (void)::fchmod(fd.get(), 0755);
}

}  // namespace shell

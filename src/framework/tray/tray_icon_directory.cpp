/*
 * Makes, checks and cleans up the directory that holds PNG icon files. Both factories end with an
 * open descriptor, and files are created and unlinked relative to it, so they stay in that
 * directory even if its path is later renamed. The names written are remembered in m_written,
 * which decides what remove and the destructor may delete.
 */
#include "framework/tray/tray_icon_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>


namespace framework {

namespace {

std::string errno_text(int error) { return std::strerror(error); }

// A write may take only part of the bytes, so the span shrinks by what was taken until it is
// empty; an interrupted call is simply repeated. Empty input succeeds without a write.
bool write_all(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

TrayIconDirectory::TrayIconDirectory(int fd, std::string path, Owned owned)
    : m_fd(fd), m_path(std::move(path)), m_owned(owned) {}

TrayIconDirectory::~TrayIconDirectory() {
  // The files go first because rmdir only removes an empty directory. A chosen directory loses the
  // files made here but stays itself.
  for (const std::string& name : m_written) unlinkat(m_fd, (name + ".png").c_str(), 0);
  ::close(m_fd);
  if (m_owned == Owned::Yes) rmdir(m_path.c_str());
}

base::Result<std::shared_ptr<TrayIconDirectory>> TrayIconDirectory::create_private(
    const std::string& parent, const std::string& prefix) {
  std::string pattern = parent + "/" + prefix + "-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy of
  // the pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp makes the directory exclusively, with mode 0700.
  if (!mkdtemp(buffer.data()))
    return base::err("cannot make a directory for tray icons in " + parent + ": " + errno_text(errno));
  std::string path(buffer.data());
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // Saved first, since rmdir may overwrite errno before the message is built.
    int error = errno;
    rmdir(path.c_str());
    return base::err("cannot open " + path + ": " + errno_text(error));
  }
  return std::shared_ptr<TrayIconDirectory>(new TrayIconDirectory(fd, path, Owned::Yes));
}

base::Result<std::shared_ptr<TrayIconDirectory>> TrayIconDirectory::open_chosen(const std::string& path) {
  if (path.empty() || path[0] != '/') return base::err("the temp dir path must be absolute");
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    if (error == ELOOP || error == ENOTDIR)
      return base::err("the temp dir path is not a directory (or is a symbolic link): " + path);
    return base::err("cannot open the temp dir path " + path + ": " + errno_text(error));
  }
  // Owner and mode are read from the open descriptor, not from the path, so they describe the very
  // directory that will be used. Mode 0755 passes; 0775 is refused because its group write bit is
  // set.
  struct stat info {};
  std::string refusal;
  if (fstat(fd, &info) != 0)
    refusal = "cannot read the temp dir path " + path + ": " + errno_text(errno);
  else if (info.st_uid != geteuid())
    refusal = "the temp dir path is not owned by the user: " + path;
  else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    refusal = "the temp dir path is writable by other users: " + path;
  if (!refusal.empty()) {
    ::close(fd);
    return base::err(refusal);
  }
  return std::shared_ptr<TrayIconDirectory>(new TrayIconDirectory(fd, path, Owned::No));
}

base::Result<std::string> TrayIconDirectory::write_png(const std::string& stem,
                                                       std::span<const uint8_t> png) {
  // A name that exists already is never touched: the next number is tried.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The serial goes up on every attempt and is never reset, so an icon's new file gets another
    // name than its old one and both can exist during a change of picture. With stem
    // "tray-4242-7", the first file is "tray-4242-7-1.png"; if that exists, the next try is
    // "tray-4242-7-2.png".
    std::string name = stem + "-" + std::to_string(++m_serial);
    std::string file = name + ".png";
    int fd = openat(m_fd, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return base::err("cannot write a tray icon in " + m_path + ": " + errno_text(errno));
    bool written = write_all(fd, png);
    int error = errno;
    ::close(fd);
    if (!written) {
      // A partly written file is removed here, as its name has not entered m_written and nothing
      // later would delete it.
      unlinkat(m_fd, file.c_str(), 0);
      return base::err("cannot write a tray icon in " + m_path + ": " + errno_text(error));
    }
    m_written.insert(name);
    return name;
  }
  return base::err("cannot find a free name for a tray icon in " + m_path);
}

void TrayIconDirectory::remove(const std::string& name) {
  if (m_written.erase(name) == 0) return;
  unlinkat(m_fd, (name + ".png").c_str(), 0);
}

}  // namespace framework

/*
 * Picks a plain file name for a download and claims it by creating an empty file. Names that are
 * taken are passed over by counting up a number, and the exclusive creation itself is the test, so
 * there is no gap between looking and creating.
 */
#include "framework/download_destination.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace framework {

std::string safe_download_name(std::string_view suggested) {
  std::string_view name = suggested;
  if (const auto slash = name.rfind('/'); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  while (!name.empty() && name.front() == '.') name.remove_prefix(1);
  // Names such as ".." or "files/" come down to nothing and end here.
  if (name.empty()) return "download";
  return std::string(name);
}

std::string numbered_name(std::string_view name, unsigned n) {
  if (n == 0) return std::string(name);
  auto dot = name.rfind('.');
  // A dot in first place starts no extension, so ".profile" becomes ".profile (1)" and not "
  // (1).profile".
  if (dot == 0 || dot == std::string_view::npos) dot = name.size();
  std::string numbered(name.substr(0, dot));
  numbered += " (" + std::to_string(n) + ")";
  numbered += name.substr(dot);
  return numbered;
}

base::Result<std::string> create_download_file(const std::string& folder, std::string_view name) {
  // Every attempt goes through this descriptor, so all of them concern the same directory even if
  // its path is renamed meanwhile.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return base::err("cannot open " + folder + ": " + std::strerror(errno));
  for (unsigned n = 0; n < kMaxNumberedNames; ++n) {
    const std::string candidate = numbered_name(name, n);
    // O_EXCL with O_CREAT also refuses a symbolic link in the name's place.
    const int fd = openat(dir, candidate.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      close(dir);
      return folder + "/" + candidate;
    }
    if (errno != EEXIST) {
      // The text is taken before close, which may change errno.
      const std::string cause = std::strerror(errno);
      close(dir);
      return base::err("cannot create " + candidate + " in " + folder + ": " + cause);
    }
  }
  close(dir);
  return base::err("no free name for " + std::string(name) + " in " + folder);
}

}  // namespace framework

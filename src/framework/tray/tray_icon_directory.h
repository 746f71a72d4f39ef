#pragma once

// Where the icon files for tray hosts that read only icon names go: a
// private directory (mode 0700) that the program makes for itself, or a
// directory the application's own page chose. Files are created
// exclusively inside the directory's open descriptor, never through a
// link, and only files made here are ever removed.
//
// Not thread-safe; the tray group uses it on the GUI thread.

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>

#include "base/result.h"

namespace framework {

class TrayIconDirectory {
 public:
  // A new private directory "PREFIX-XXXXXX" in `parent`, removed (with the
  // files made in it) when the last reference goes.
  static base::Result<std::shared_ptr<TrayIconDirectory>> create_private(const std::string& parent,
                                                                         const std::string& prefix);
  // A directory chosen by a page: an absolute path whose last component is
  // a directory and not a link, owned by this user and writable by no one
  // else. Fails, opening nothing, with a sentence that says which.
  static base::Result<std::shared_ptr<TrayIconDirectory>> open_chosen(const std::string& path);

  ~TrayIconDirectory();
  TrayIconDirectory(const TrayIconDirectory&) = delete;
  TrayIconDirectory& operator=(const TrayIconDirectory&) = delete;

  // Writes `png` to a new file STEM-N.png and returns "STEM-N" (hosts look
  // it up by that name in path()).
  base::Result<std::string> write_png(const std::string& stem, std::span<const uint8_t> png);
  // Removes a file that write_png made; any other name is left alone.
  void remove(const std::string& name);
  const std::string& path() const { return m_path; }

 private:
  enum class Owned { Yes, No };
  TrayIconDirectory(int fd, std::string path, Owned owned);

  int m_fd;
  std::string m_path;
  Owned m_owned;
  std::set<std::string> m_written;
  uint64_t m_serial = 0;
};

}  // namespace framework

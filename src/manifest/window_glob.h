#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace manifest {

// A shell-style glob over window and web-view labels in which only "*" is
// special: it matches any run of characters, including none. Every other
// character matches itself, case-sensitively.
class WindowGlob {
 public:
  // Refuses a source that holds "?", "[" or "\\", which a shell would read
  // as pattern syntax that this glob does not offer.
  static base::Result<WindowGlob> compile(std::string_view source);

  bool matches(std::string_view label) const;
  const std::string& source() const { return m_source; }

 private:
  std::string m_source;
  // The literal runs between the stars, and whether the source starts or
  // ends with a star.
  std::vector<std::string> m_parts;
  bool m_open_start = false;
  bool m_open_end = false;
};

}  // namespace manifest

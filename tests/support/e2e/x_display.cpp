#include "e2e/x_display.h"

#include <cstdio>

namespace e2e {

std::string output_of(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

bool window_manager_ready() {
  return output_of("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
}

}  // namespace e2e

#include "signin/signin_log.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace signin {

void log_signin(std::string_view message) {
  std::string line = "[tovri-signin] ";
  line.append(message);
  line.push_back('\n');
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace signin

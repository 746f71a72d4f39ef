/*
 * Builds prefix, message and line feed in one string, so that a single write_all call carries the
 * line.
 */
#include "signin/signin_log.h"

#include <unistd.h>

#include <string>

#include "signin/write_all.h"

namespace signin {

void log_signin(std::string_view message) {
  std::string line = "[tovri-signin] ";
  line.append(message);
  line.push_back('\n');
  (void)write_all(STDERR_FILENO, line);
}

}  // namespace signin

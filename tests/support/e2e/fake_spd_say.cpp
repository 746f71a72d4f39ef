// Stands in for spd-say during end-to-end tests: appends its arguments as one
// JSON array line to the file named by E2E_SPD_SAY_LOG and exits 0, so a test
// can see exactly what the program under test asked to be spoken.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

int main(int argc, char** argv) {
  const char* log_path = std::getenv("E2E_SPD_SAY_LOG");
  if (log_path == nullptr || *log_path == '\0') return 0;

  nlohmann::json call = nlohmann::json::array();
  for (int i = 1; i < argc; ++i) call.push_back(argv[i]);
  // Bytes that are not UTF-8 become U+FFFD: the program under test only
  // speaks text, and a log line must stay valid JSON.
  std::string line = call.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  // One write on an O_APPEND descriptor keeps lines of concurrent calls whole.
  // The exit status stays 0 whatever happens, as the real one's would; a
  // failure to log shows on standard error and as a missing line.
  int fd = ::open(log_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror("spd-say (e2e fake): cannot open E2E_SPD_SAY_LOG");
    return 0;
  }
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    std::perror("spd-say (e2e fake): cannot write E2E_SPD_SAY_LOG");
  }
  ::close(fd);
  return 0;
}

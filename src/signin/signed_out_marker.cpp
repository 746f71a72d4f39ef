#include "signin/signed_out_marker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/unicode.h"
#include "signin/clock.h"
#include "signin/store_dir.h"
#include "signin/text_rules.h"
#include "signin/write_all.h"

namespace signin {
namespace {

constexpr std::string_view kMarkerName = "signed-out-at";

int64_t wrapping_increment(int64_t value) {
  return static_cast<int64_t>(static_cast<uint64_t>(value) + 1u);
}

}  // namespace

int64_t parse_signed_out_at(std::string_view text) {
  if (!base::is_valid_utf8(text)) return 0;
  return parse_decimal_i64(base::trim_white_space(text)).value_or(0);
}

int64_t read_signed_out_at(const std::string& dir) {
  // Plain reads: a directory or device in the file's place is just unusable.
  int fd = ::open(join_path(dir, kMarkerName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::string text;
  char buffer[256];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return 0;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return parse_signed_out_at(text);
}

void raise_signed_out_at(const std::string& dir) {
  (void)create_store_dir(dir);
  if (dir.find('\0') != std::string::npos || !check_owned_dir(dir).ok()) return;

  int64_t now = now_ms();
  int64_t next = wrapping_increment(read_signed_out_at(dir));
  int64_t value = now > next ? now : next;
  std::string text = std::to_string(value) + "\n";

  std::string path = join_path(dir, kMarkerName);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return;
  (void)write_all(fd, text);
  ::close(fd);
}

}  // namespace signin

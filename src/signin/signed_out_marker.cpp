#include "signin/signed_out_marker.h"

#include <fcntl.h>
#include <sys/stat.h>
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
// A signed 64-bit number and a line feed take 21 bytes; the rest leaves room
// for white space around it. A longer file holds no marker.
constexpr size_t kMarkerReadLimit = 64;

bool is_regular_file(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

int64_t wrapping_increment(int64_t value) {
  return static_cast<int64_t>(static_cast<uint64_t>(value) + 1u);
}

}  // namespace

int64_t parse_signed_out_at(std::string_view text) {
  if (!base::is_valid_utf8(text)) return 0;
  return parse_decimal_i64(base::trim_white_space(text)).value_or(0);
}

int64_t read_signed_out_at(const std::string& dir) {
  // Another local user can plant the folder's content when the store falls
  // back to the shared temporary folder: read only this user's private
  // folder, only a regular file, without following a link or waiting on a
  // FIFO, and no more than a marker can hold.
  if (!check_private_dir(dir).ok()) return 0;
  int fd = ::open(join_path(dir, kMarkerName).c_str(),
                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  char buffer[kMarkerReadLimit + 1];
  size_t size = 0;
  bool readable = is_regular_file(fd);
  while (readable && size < sizeof buffer) {
    ssize_t n = ::read(fd, buffer + size, sizeof buffer - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) readable = false;
    if (n <= 0) break;
    size += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!readable || size > kMarkerReadLimit) return 0;
  return parse_signed_out_at(std::string_view(buffer, size));
}

void raise_signed_out_at(const std::string& dir) {
  (void)create_store_dir(dir);
  if (dir.find('\0') != std::string::npos || !check_owned_dir(dir).ok()) return;

  int64_t now = now_ms();
  int64_t next = wrapping_increment(read_signed_out_at(dir));
  int64_t value = now > next ? now : next;
  std::string text = std::to_string(value) + "\n";

  std::string path = join_path(dir, kMarkerName);
  // Non-blocking, so that a FIFO in the file's place cannot hold the lock.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0666);
  if (fd < 0) return;
  if (is_regular_file(fd)) (void)write_all(fd, text);
  ::close(fd);
}

}  // namespace signin

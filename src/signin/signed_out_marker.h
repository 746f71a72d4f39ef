#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace signin {

// The marker's value from its file text: trimmed of Unicode white space,
// then an optional sign and decimal digits within the signed 64-bit range.
// Anything else (not UTF-8 included) gives 0.
int64_t parse_signed_out_at(std::string_view text);

// The value of "signed-out-at" in `dir`; 0 when the file is missing,
// unreadable, not a regular file (a symlink, a FIFO, a device), longer than
// 64 bytes or does not hold a number, and when `dir` fails check_private_dir.
// Takes no lock, never blocks and never fails.
int64_t read_signed_out_at(const std::string& dir);

// Raises the marker of `dir` to max(now_ms, current + 1), the addition
// wrapping at the 64-bit limit. The caller holds the device lock. Every
// failure is ignored: a directory that is not this user's own real directory
// is skipped, and the file is opened without following a symlink.
void raise_signed_out_at(const std::string& dir);

}  // namespace signin

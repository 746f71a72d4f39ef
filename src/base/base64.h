#pragma once

// Lenient decoding of standard base64 (A-Z a-z 0-9 + /), as the installer
// update protocol sends it.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace base {

// Decodes `text` in one pass:
// - tab, line feed, carriage return and space are skipped wherever they are;
// - the first "=" ends the input, whatever follows it;
// - bits left over at the end (fewer than eight) are dropped, so padding is
//   optional and a lone final character yields nothing.
// Returns nullopt when any other byte (a control character, a byte of a
// non-ASCII character, "-", "_", ...) stands before the first "=".
std::optional<std::vector<uint8_t>> decode_base64(std::string_view text);

}  // namespace base

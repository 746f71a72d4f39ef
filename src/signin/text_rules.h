#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace signin {

// True when `text` is well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

// `text` without leading and trailing Unicode White_Space characters. The
// text must be valid UTF-8; the result is a view into it.
std::string_view trim_white_space(std::string_view text);

// An optional single "+" or "-" followed by one or more ASCII digits and
// nothing else, within the signed 64-bit range; nullopt otherwise.
std::optional<int64_t> parse_decimal_i64(std::string_view text);

}  // namespace signin

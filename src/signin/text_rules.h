#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace signin {

// An optional single "+" or "-" followed by one or more ASCII digits and
// nothing else, within the signed 64-bit range; nullopt otherwise.
std::optional<int64_t> parse_decimal_i64(std::string_view text);

}  // namespace signin

/*
 * Parses a decimal strictly: the sign is split off, the rest must be digits, and std::from_chars
 * then enforces the range.
 */
#include "signin/text_rules.h"

#include <charconv>
#include <string>

namespace signin {

std::optional<int64_t> parse_decimal_i64(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Catches a lone sign as well as an empty text.
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Parse with the sign attached so that the most negative value fits.
  std::string signed_text = negative ? "-" : "";
  signed_text.append(text);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(signed_text.data(), signed_text.data() + signed_text.size(), value);
  // 9223372036854775808 is out of range and gives nullopt, while -9223372036854775808 still fits.
  if (ec != std::errc() || end != signed_text.data() + signed_text.size()) return std::nullopt;
  return value;
}

}  // namespace signin

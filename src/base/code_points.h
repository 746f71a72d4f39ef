#pragma once

// Conversions between UTF-8 text and code points, for parsers that step
// through their input one code point at a time.

#include <string>
#include <string_view>

namespace base {

// Decodes `text`. Each maximal ill-formed subsequence becomes one U+FFFD, as
// a browser does when it turns text into a scalar-value string.
std::u32string decode_utf8(std::string_view text);

// Appends the UTF-8 form of `code_point`. A surrogate or a value above
// U+10FFFF is written as U+FFFD, so the output is always valid UTF-8.
void append_utf8(std::string& out, char32_t code_point);

std::string encode_utf8(std::u32string_view code_points);

inline bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
inline bool is_ascii_hex_digit(char32_t c) {
  return is_ascii_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}
inline bool is_ascii_alpha(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
inline bool is_ascii_alphanumeric(char32_t c) { return is_ascii_alpha(c) || is_ascii_digit(c); }
inline char32_t ascii_lower(char32_t c) { return (c >= U'A' && c <= U'Z') ? c + 0x20 : c; }

}  // namespace base

#include "base/percent_encode.h"

#include "base/code_points.h"

namespace base {
namespace {

// https://url.spec.whatwg.org/#c0-control-percent-encode-set
bool in_c0_control_set(char32_t c) { return c <= 0x1F || c > 0x7E; }

// https://url.spec.whatwg.org/#query-percent-encode-set
bool in_query_set(char32_t c) {
  return in_c0_control_set(c) || c == U' ' || c == U'"' || c == U'#' || c == U'<' || c == U'>';
}

// https://url.spec.whatwg.org/#path-percent-encode-set
bool in_path_set(char32_t c) {
  return in_query_set(c) || c == U'?' || c == U'^' || c == U'`' || c == U'{' || c == U'}';
}

// https://url.spec.whatwg.org/#userinfo-percent-encode-set
bool in_userinfo_set(char32_t c) {
  return in_path_set(c) || c == U'/' || c == U':' || c == U';' || c == U'=' || c == U'@' ||
         (c >= U'[' && c <= U'^') || c == U'|';
}

// https://url.spec.whatwg.org/#component-percent-encode-set
bool in_component_set(char32_t c) {
  return in_userinfo_set(c) || (c >= U'$' && c <= U'&') || c == U'+' || c == U',';
}

char hex_digit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool in_percent_encode_set(char32_t c, PercentEncodeSet set) {
  switch (set) {
    case PercentEncodeSet::C0Control:
      return in_c0_control_set(c);
    // https://url.spec.whatwg.org/#fragment-percent-encode-set
    case PercentEncodeSet::Fragment:
      return in_c0_control_set(c) || c == U' ' || c == U'"' || c == U'<' || c == U'>' || c == U'`';
    case PercentEncodeSet::Query:
      return in_query_set(c);
    // https://url.spec.whatwg.org/#special-query-percent-encode-set
    case PercentEncodeSet::SpecialQuery:
      return in_query_set(c) || c == U'\'';
    case PercentEncodeSet::Path:
      return in_path_set(c);
    case PercentEncodeSet::Userinfo:
      return in_userinfo_set(c);
    case PercentEncodeSet::Component:
      return in_component_set(c);
    // https://url.spec.whatwg.org/#application-x-www-form-urlencoded-percent-encode-set
    case PercentEncodeSet::FormUrlencoded:
      return in_component_set(c) || c == U'!' || (c >= U'\'' && c <= U')') || c == U'~';
  }
  return true;
}

void append_percent_encoded(std::string& out, char32_t code_point, PercentEncodeSet set) {
  if (!in_percent_encode_set(code_point, set)) {
    append_utf8(out, code_point);
    return;
  }
  std::string bytes;
  append_utf8(bytes, code_point);
  for (unsigned char byte : bytes) {
    out += '%';
    out += hex_digit(byte >> 4);
    out += hex_digit(byte);
  }
}

std::string utf8_percent_encode(std::string_view input, PercentEncodeSet set) {
  std::string out;
  for (char32_t c : decode_utf8(input)) append_percent_encoded(out, c, set);
  return out;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (size_t i = 0; i < input.size(); ++i) {
    // 1. If byte is not 0x25 (%), then append byte to output.
    // 2. Otherwise, if byte is 0x25 (%) and the next two bytes after byte in
    //    input are not in the ranges 0x30 (0) to 0x39 (9), 0x41 (A) to 0x46 (F),
    //    and 0x61 (a) to 0x66 (f), all inclusive, append byte to output.
    // 3. Otherwise: let bytePoint be the two bytes after byte in input,
    //    decoded, and then interpreted as hexadecimal number; append a byte
    //    whose value is bytePoint to output; skip the next two bytes in input.
    if (input[i] == '%' && i + 2 < input.size() && hex_value(input[i + 1]) >= 0 &&
        hex_value(input[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2]));
      i += 2;
    } else {
      out += input[i];
    }
  }
  return out;
}

}  // namespace base

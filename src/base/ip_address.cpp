#include "base/ip_address.h"

#include <vector>

#include "base/code_points.h"

namespace base {
namespace {

// Numbers beyond any valid address are clamped here, so that a long run of
// digits cannot overflow; every such value fails the range checks anyway.
constexpr uint64_t kTooLarge = uint64_t{1} << 40;

std::vector<std::string_view> strictly_split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

int digit_value(char c, int radix) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < radix ? value : -1;
}

// https://url.spec.whatwg.org/#ipv4-number-parser
// The validation-error flag of the standard is not needed by any caller.
std::optional<uint64_t> parse_ipv4_number(std::string_view input) {
  // 1. If input is the empty string, then return failure.
  if (input.empty()) return std::nullopt;
  // 3. Let R be 10.
  int radix = 10;
  // 4. If input contains at least two code points and the first two code
  //    points are either "0X" or "0x", then: remove the first two code points
  //    from input; set R to 16.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  // 5. Otherwise, if input contains at least two code points and the first
  //    code point is U+0030 (0), then: remove the first code point from
  //    input; set R to 8.
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  // 6. If input is the empty string, then return (0, true).
  if (input.empty()) return 0;
  // 7. If input contains a code point that is not a radix-R digit, then
  //    return failure.
  // 8. Let output be the mathematical integer value that is represented by
  //    input in radix-R notation.
  uint64_t output = 0;
  for (char c : input) {
    const int digit = digit_value(c, radix);
    if (digit < 0) return std::nullopt;
    output = output * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
    if (output > kTooLarge) output = kTooLarge;
  }
  // 9. Return (output, validationError).
  return output;
}

}  // namespace

bool ends_in_a_number(std::string_view input) {
  // 1. Let parts be the result of strictly splitting input on U+002E (.).
  std::vector<std::string_view> parts = strictly_split_on_dots(input);
  // 2. If the last item in parts is the empty string, then: if parts's size
  //    is 1, return false; remove the last item from parts.
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  // 3. Let last be the last item in parts.
  const std::string_view last = parts.back();
  // 4. If last is non-empty and contains only ASCII digits, then return true.
  bool all_digits = !last.empty();
  for (char c : last) all_digits = all_digits && is_ascii_digit(static_cast<unsigned char>(c));
  if (all_digits) return true;
  // 5. If parsing last as an IPv4 number does not return failure, then return
  //    true. (This is equivalent to checking that last is "0X" or "0x",
  //    followed by zero or more ASCII hex digits.)
  // 6. Return false.
  return parse_ipv4_number(last).has_value();
}

std::optional<uint32_t> parse_ipv4(std::string_view input) {
  // 1. Let parts be the result of strictly splitting input on U+002E (.).
  std::vector<std::string_view> parts = strictly_split_on_dots(input);
  // 2. If the last item in parts is the empty string, then: IPv4-empty-part
  //    validation error; if parts's size is greater than 1, then remove the
  //    last item from parts.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  // 3. If parts's size is greater than 4, IPv4-too-many-parts validation
  //    error, return failure.
  if (parts.size() > 4) return std::nullopt;
  // 4. Let numbers be an empty list.
  std::vector<uint64_t> numbers;
  // 5. For each part of parts: let result be the result of parsing part; if
  //    result is failure, IPv4-non-numeric-part validation error, return
  //    failure; append result[0] to numbers.
  for (std::string_view part : parts) {
    const std::optional<uint64_t> result = parse_ipv4_number(part);
    if (!result) return std::nullopt;
    numbers.push_back(*result);
  }
  // 7. If any but the last item in numbers is greater than 255, then return
  //    failure.
  for (size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // 8. If the last item in numbers is greater than or equal to
  //    256^(5 − numbers's size), then return failure.
  if (numbers.back() >= (uint64_t{1} << (8 * (5 - numbers.size())))) return std::nullopt;
  // 9. Let ipv4 be the last item in numbers.
  uint64_t ipv4 = numbers.back();
  // 10. Remove the last item from numbers.
  numbers.pop_back();
  // 11. Let counter be 0.
  // 12. For each n of numbers: increment ipv4 by n × 256^(3 − counter);
  //     increment counter by 1.
  for (size_t counter = 0; counter < numbers.size(); ++counter) {
    ipv4 += numbers[counter] << (8 * (3 - counter));
  }
  // 13. Return ipv4.
  return static_cast<uint32_t>(ipv4);
}

std::optional<Ipv6Address> parse_ipv6(std::u32string_view input) {
  // 1. Let address be a new IPv6 address whose IPv6 pieces are all 0.
  Ipv6Address address{};
  // 2. Let pieceIndex be 0.
  size_t piece_index = 0;
  // 3. Let compress be null.
  std::optional<size_t> compress;
  // 4. Let pointer be a pointer for input.
  size_t pointer = 0;
  auto c = [&]() -> char32_t { return pointer < input.size() ? input[pointer] : 0xFFFFFFFF; };
  auto at = [&](size_t i) -> char32_t { return i < input.size() ? input[i] : 0xFFFFFFFF; };
  // 5. If c is U+003A (:), then: if remaining does not start with U+003A (:),
  //    IPv6-invalid-compression validation error, return failure; increase
  //    pointer by 2; increase pieceIndex by 1 and then set compress to
  //    pieceIndex.
  if (c() == U':') {
    if (at(pointer + 1) != U':') return std::nullopt;
    pointer += 2;
    ++piece_index;
    compress = piece_index;
  }
  // 6. While c is not the EOF code point:
  while (c() != 0xFFFFFFFF) {
    // 6.1. If pieceIndex is 8, IPv6-too-many-pieces validation error, return
    //      failure.
    if (piece_index == 8) return std::nullopt;
    // 6.2. If c is U+003A (:), then: if compress is non-null,
    //      IPv6-multiple-compression validation error, return failure;
    //      increase pointer and pieceIndex by 1, set compress to pieceIndex,
    //      and then continue.
    if (c() == U':') {
      if (compress) return std::nullopt;
      ++pointer;
      ++piece_index;
      compress = piece_index;
      continue;
    }
    // 6.3. Let value and length be 0.
    uint32_t value = 0;
    size_t length = 0;
    // 6.4. While length is less than 4 and c is an ASCII hex digit, set value
    //      to value × 0x10 + c interpreted as hexadecimal number, and increase
    //      pointer and length by 1.
    while (length < 4 && is_ascii_hex_digit(c())) {
      const char32_t digit = c();
      value = value * 0x10 +
              static_cast<uint32_t>(is_ascii_digit(digit) ? digit - U'0' : ascii_lower(digit) - U'a' + 10);
      ++pointer;
      ++length;
    }
    // 6.5. If c is U+002E (.), then:
    if (c() == U'.') {
      // 6.5.1. If length is 0, IPv4-in-IPv6-invalid-code-point validation
      //        error, return failure.
      if (length == 0) return std::nullopt;
      // 6.5.2. Decrease pointer by length.
      pointer -= length;
      // 6.5.3. If pieceIndex is greater than 6, IPv4-in-IPv6-too-many-pieces
      //        validation error, return failure.
      if (piece_index > 6) return std::nullopt;
      // 6.5.4. Let numbersSeen be 0.
      int numbers_seen = 0;
      // 6.5.5. While c is not the EOF code point:
      while (c() != 0xFFFFFFFF) {
        // 6.5.5.1. Let ipv4Piece be null.
        std::optional<uint32_t> ipv4_piece;
        // 6.5.5.2. If numbersSeen is greater than 0, then: if c is a U+002E
        //          (.) and numbersSeen is less than 4, then increase pointer
        //          by 1; otherwise, IPv4-in-IPv6-invalid-code-point
        //          validation error, return failure.
        if (numbers_seen > 0) {
          if (c() == U'.' && numbers_seen < 4) ++pointer;
          else return std::nullopt;
        }
        // 6.5.5.3. If c is not an ASCII digit, IPv4-in-IPv6-invalid-code-point
        //          validation error, return failure.
        if (!is_ascii_digit(c())) return std::nullopt;
        // 6.5.5.4. While c is an ASCII digit:
        while (is_ascii_digit(c())) {
          // 1. Let number be c interpreted as decimal number.
          const uint32_t number = c() - U'0';
          // 2. If ipv4Piece is null, then set ipv4Piece to number. Otherwise,
          //    if ipv4Piece is 0, IPv4-in-IPv6-invalid-code-point validation
          //    error, return failure. Otherwise, set ipv4Piece to ipv4Piece ×
          //    10 + number.
          if (!ipv4_piece) ipv4_piece = number;
          else if (*ipv4_piece == 0) return std::nullopt;
          else ipv4_piece = *ipv4_piece * 10 + number;
          // 3. If ipv4Piece is greater than 255, IPv4-in-IPv6-out-of-range-part
          //    validation error, return failure.
          if (*ipv4_piece > 255) return std::nullopt;
          // 4. Increase pointer by 1.
          ++pointer;
        }
        // 6.5.5.5. Set address[pieceIndex] to address[pieceIndex] × 0x100 +
        //          ipv4Piece.
        address[piece_index] = static_cast<uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
        // 6.5.5.6. Increase numbersSeen by 1.
        ++numbers_seen;
        // 6.5.5.7. If numbersSeen is 2 or 4, then increase pieceIndex by 1.
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      // 6.5.6. If numbersSeen is not 4, IPv4-in-IPv6-too-few-parts validation
      //        error, return failure.
      if (numbers_seen != 4) return std::nullopt;
      // 6.5.7. Break.
      break;
    }
    // 6.6. Otherwise, if c is U+003A (:): increase pointer by 1; if c is the
    //      EOF code point, IPv6-invalid-code-point validation error, return
    //      failure.
    if (c() == U':') {
      ++pointer;
      if (c() == 0xFFFFFFFF) return std::nullopt;
    // 6.7. Otherwise, if c is not the EOF code point, IPv6-invalid-code-point
    //      validation error, return failure.
    } else if (c() != 0xFFFFFFFF) {
      return std::nullopt;
    }
    // 6.8. Set address[pieceIndex] to value.
    address[piece_index] = static_cast<uint16_t>(value);
    // 6.9. Increase pieceIndex by 1.
    ++piece_index;
  }
  // 7. If compress is non-null, then:
  if (compress) {
    // 7.1. Let swaps be pieceIndex − compress.
    size_t swaps = piece_index - *compress;
    // 7.2. Set pieceIndex to 7.
    piece_index = 7;
    // 7.3. While pieceIndex is not 0 and swaps is greater than 0, swap
    //      address[pieceIndex] with address[compress + swaps − 1], and then
    //      decrease both pieceIndex and swaps by 1.
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  // 8. Otherwise, if compress is null and pieceIndex is not 8,
  //    IPv6-too-few-pieces validation error, return failure.
  } else if (piece_index != 8) {
    return std::nullopt;
  }
  // 9. Return address.
  return address;
}

std::string serialize_ipv4(uint32_t address) {
  // 1. Let output be the empty string.
  std::string output;
  // 2. Let n be the value of address.
  // 3. For each i in the range 1 to 4, inclusive: prepend n % 256, serialized,
  //    to output; if i is not 4, then prepend U+002E (.) to output; set n to
  //    floor(n / 256).
  for (int shift = 24; shift >= 0; shift -= 8) {
    output += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) output += '.';
  }
  // 4. Return output.
  return output;
}

std::string serialize_ipv6(const Ipv6Address& address) {
  static constexpr char kHex[] = "0123456789abcdef";
  // 1. Let output be the empty string.
  std::string output;
  // 2. Let compress be an index to the first IPv6 piece in the first longest
  //    sequences of address's IPv6 pieces that are 0.
  // 3. If there is no sequence of address's IPv6 pieces that are 0 that is
  //    longer than 1, then set compress to null.
  std::optional<size_t> compress;
  size_t best_length = 1;
  for (size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < 8 && address[end] == 0) ++end;
    if (end - i > best_length) {
      best_length = end - i;
      compress = i;
    }
    i = end;
  }
  // 4. Let ignore0 be false.
  bool ignore0 = false;
  // 5. For each pieceIndex in the range 0 to 7, inclusive:
  for (size_t piece_index = 0; piece_index < 8; ++piece_index) {
    // 5.1. If ignore0 is true and address[pieceIndex] is 0, then continue.
    if (ignore0 && address[piece_index] == 0) continue;
    // 5.2. Otherwise, if ignore0 is true, set ignore0 to false.
    ignore0 = false;
    // 5.3. If compress is pieceIndex, then: let separator be "::" if
    //      pieceIndex is 0, and U+003A (:) otherwise; append separator to
    //      output; set ignore0 to true and continue.
    if (compress == piece_index) {
      output += piece_index == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    // 5.4. Append address[pieceIndex], represented as the shortest possible
    //      lowercase hexadecimal number, to output.
    const uint16_t piece = address[piece_index];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (piece >> shift) & 0xF;
      if (digit != 0 || started || shift == 0) {
        output += kHex[digit];
        started = true;
      }
    }
    // 5.5. If pieceIndex is not 7, then append U+003A (:) to output.
    if (piece_index != 7) output += ':';
  }
  // 6. Return output.
  return output;
}

}  // namespace base

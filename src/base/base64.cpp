#include "base/base64.h"

#include <array>

namespace base {

namespace {

constexpr int8_t kSkip = -1;
constexpr int8_t kInvalid = -2;
constexpr int8_t kEnd = -3;

constexpr std::array<int8_t, 256> make_table() {
  std::array<int8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<uint8_t>(alphabet[i])] = static_cast<int8_t>(i);
  }
  for (char c : {'\t', '\n', '\r', ' '}) table[static_cast<uint8_t>(c)] = kSkip;
  table['='] = kEnd;
  return table;
}

constexpr std::array<int8_t, 256> kTable = make_table();

}  // namespace

std::optional<std::vector<uint8_t>> decode_base64(std::string_view text) {
  std::vector<uint8_t> out(text.size() / 4 * 3 + 3);
  uint8_t* to = out.data();
  const auto* from = reinterpret_cast<const uint8_t*>(text.data());
  const auto* const end = from + text.size();
  uint32_t bits = 0;
  int pending = 0;
  while (from < end) {
    // On a group boundary, whole groups of four alphabet characters (all of
    // a well-formed body but its end) go without the per-character steps.
    if (pending == 0) {
      while (end - from >= 4) {
        const int8_t a = kTable[from[0]], b = kTable[from[1]], c = kTable[from[2]],
                     d = kTable[from[3]];
        if ((a | b | c | d) < 0) break;
        const uint32_t group = static_cast<uint32_t>(a) << 18 | static_cast<uint32_t>(b) << 12 |
                               static_cast<uint32_t>(c) << 6 | static_cast<uint32_t>(d);
        to[0] = static_cast<uint8_t>(group >> 16);
        to[1] = static_cast<uint8_t>(group >> 8);
        to[2] = static_cast<uint8_t>(group);
        to += 3;
        from += 4;
      }
      if (from == end) break;
    }
    const int8_t value = kTable[*from++];
    if (value == kEnd) break;
    if (value == kSkip) continue;
    if (value == kInvalid) return std::nullopt;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    pending += 6;
    if (pending >= 8) {
      pending -= 8;
      *to++ = static_cast<uint8_t>(bits >> pending);
      bits &= (1u << pending) - 1;
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return out;
}

}  // namespace base

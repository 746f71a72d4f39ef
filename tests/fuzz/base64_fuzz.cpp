// Base64 decoding on any text, against a plain one-character-at-a-time
// reading of the same rules.

#include <optional>
#include <string_view>
#include <vector>

#include "base/base64.h"
#include "fuzz_input.h"

namespace {

int alphabet_value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Bits collect at the low end of `bits`, and `pending` counts those not yet written out. For
// "TWE=", T (19) and W (22) give 1238 with 12 pending; shifted right by 4 that is 77, 'M'. E (4)
// then yields 97, 'a'.
std::optional<std::vector<uint8_t>> reference_decode(std::string_view text) {
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int pending = 0;
  for (const char c : text) {
    // Whatever follows the first '=' is not read, so even characters outside the alphabet are
    // accepted there.
    if (c == '=') break;
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ') continue;
    const int value = alphabet_value(static_cast<unsigned char>(c));
    if (value < 0) return std::nullopt;
    bits = (bits << 6 | static_cast<uint32_t>(value)) & 0xFFFFFF;
    pending += 6;
    if (pending >= 8) {
      pending -= 8;
      out.push_back(static_cast<uint8_t>(bits >> pending));
    }
  }
  // Fewer than 8 leftover bits are dropped without an error: "A" alone decodes to no bytes.
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  const auto decoded = base::decode_base64(text);
  const auto expected = reference_decode(text);
  fuzz::check(decoded.has_value() == expected.has_value(), "base64 accepts what it should refuse");
  // The check above aborts on a mismatch, so `expected` holds a value whenever `decoded` does.
  if (decoded) fuzz::check(*decoded == *expected, "base64 decodes to other bytes");
  return 0;
}

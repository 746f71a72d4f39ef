// The Unicode helpers on any bytes. The first byte is a count for the
// cutting functions, the rest is the text. Cuts and trims are slices that
// keep whole characters; lower-casing gives valid UTF-8; validity agrees
// with ICU's own decoding.

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "base/unicode.h"
#include "fuzz_input.h"

namespace {

struct Decoded {
  size_t scalar_values = 0;
  size_t utf16_units = 0;
  bool valid = true;
};

Decoded decode(std::string_view text) {
  Decoded out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) out.valid = false;
    ++out.scalar_values;
    out.utf16_units += c < 0 ? 1 : U16_LENGTH(c);
  }
  return out;
}

// True when `cut` is a prefix of `text` that ends on a character boundary:
// what follows it decodes exactly as it does within the whole text.
bool is_whole_prefix(std::string_view text, std::string_view cut) {
  if (cut.data() != text.data() || cut.size() > text.size()) return false;
  return decode(cut).scalar_values + decode(text.substr(cut.size())).scalar_values ==
         decode(text).scalar_values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t count = data[0];
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
  const Decoded whole = decode(text);

  fuzz::check(base::is_valid_utf8(text) == whole.valid, "is_valid_utf8 disagrees with ICU", text);

  const std::string_view scalars = base::cut_to_scalar_values(text, count);
  fuzz::check(is_whole_prefix(text, scalars), "a scalar-value cut splits a character", text);
  fuzz::check(decode(scalars).scalar_values == std::min(count, whole.scalar_values),
              "a scalar-value cut keeps the wrong number", text);

  const std::string_view units = base::cut_to_utf16_units(text, count);
  fuzz::check(is_whole_prefix(text, units), "a UTF-16 cut splits a character", text);
  const size_t kept = decode(units).utf16_units;
  fuzz::check(kept <= count, "a UTF-16 cut keeps too many units", text);
  if (units.size() < text.size()) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto next = static_cast<int32_t>(units.size());
    UChar32 c;
    U8_NEXT(bytes, next, static_cast<int32_t>(text.size()), c);
    fuzz::check(kept + (c < 0 ? 1 : U16_LENGTH(c)) > count, "a UTF-16 cut stops early", text);
  }

  const std::string_view trimmed = base::trim_white_space(text);
  fuzz::check(trimmed.data() >= text.data() &&
                  trimmed.data() + trimmed.size() <= text.data() + text.size(),
              "a trim is not a slice of its text", text);
  fuzz::check(base::trim_white_space(trimmed) == trimmed, "trimming twice trims more", text);

  const std::string lower = base::to_lower(text);
  fuzz::check(base::is_valid_utf8(lower), "to_lower gives invalid UTF-8", text);
  fuzz::check(base::to_lower(lower) == lower, "to_lower is not idempotent", text);

  for (const char32_t c : {static_cast<char32_t>(count), static_cast<char32_t>(size << 8)}) {
    (void)base::general_category(c);
    (void)base::is_white_space(c);
    (void)base::is_grapheme_extend(c);
  }
  return 0;
}

/*
 * Builds the literal in a single pass over the UTF-8 bytes: each code point is decoded, matched
 * against the fixed short escapes, then tested by Unicode property, and otherwise its source bytes
 * are copied. The order matters: NUL, tab, LF and CR are also category Cc and would get the brace
 * form if the property test ran first. Classification comes from base/unicode.h, so what is
 * escaped follows ICU's data.
 */
#include "base/js_quote.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>

#include "base/fatal.h"
#include "base/unicode.h"

namespace base {

namespace {

// Grapheme_Extend needs its own test because combining marks such as U+0301 have category Mn,
// which the switch lets through.
bool needs_brace_escape(char32_t c) {
  if (is_grapheme_extend(c)) return true;
  switch (general_category(c)) {
    case GeneralCategory::Cc:
    case GeneralCategory::Cf:
    case GeneralCategory::Cs:
    case GeneralCategory::Co:
    case GeneralCategory::Cn:
    case GeneralCategory::Zl:
    case GeneralCategory::Zp:
      return true;
    case GeneralCategory::Zs:
      return c != U' ';
    default:
      return false;
  }
}

void append_brace_escape(std::string& out, char32_t c) {
  char digits[16];
  // Even a full 32-bit value gives only 12 characters, so nothing is truncated and n is the exact
  // length.
  const int n = std::snprintf(digits, sizeof digits, "\\u{%x}", static_cast<unsigned>(c));
  out.append(digits, static_cast<std::size_t>(n));
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string js_quote(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) base::fatal("js_quote: text longer than 2 GiB");
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 decoded;
    U8_NEXT(bytes, i, length, decoded);
    const bool ill_formed = decoded < 0;
    if (ill_formed) decoded = 0xFFFD;
    const auto c = static_cast<char32_t>(decoded);
    switch (c) {
      case U'\0':
        // i is already past the NUL, so text[i] is the byte after it.
        out += (i < length && is_ascii_digit(text[static_cast<std::size_t>(i)])) ? "\\x00" : "\\0";
        continue;
      case U'\t': out += "\\t"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\\': out += "\\\\"; continue;
      case U'"': out += "\\\""; continue;
      case U'\'': out += '\''; continue;
      default: break;
    }
    if (needs_brace_escape(c)) {
      append_brace_escape(out, c);
    } else if (ill_formed) {
      // U+FFFD itself needs no escape, so malformed input arrives here; copying its source bytes
      // would make the output malformed too.
      out += "\xEF\xBF\xBD";
    } else {
      out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
  }
  out += '"';
  return out;
}

}  // namespace base

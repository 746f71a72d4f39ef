// JavaScript quoting of any bytes: the literal is valid UTF-8, holds no raw
// line terminator, and reads back (by the escapes it uses) as the input's
// code points, each ill-formed subsequence read as U+FFFD.

#include <unicode/utf8.h>

#include <string>
#include <string_view>

#include "base/js_quote.h"
#include "base/unicode.h"
#include "fuzz_input.h"

namespace {

std::u32string code_points(std::string_view text) {
  std::u32string out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    // U8_NEXT moves `i` past what it read and sets `c` negative for an ill-formed sequence, hence
    // no increment in the loop header.
    U8_NEXT(bytes, i, length, c);
    out += static_cast<char32_t>(c < 0 ? 0xFFFD : c);
  }
  return out;
}

// Reads back a literal of the form js_quote writes; fails on anything else.
std::u32string unquote(const std::string& literal) {
  // The size test keeps a lone quote from passing as both the opening and the closing one.
  fuzz::check(literal.size() >= 2 && literal.front() == '"' && literal.back() == '"',
              "the literal is not in double quotes", literal);
  const std::u32string body = code_points(std::string_view(literal).substr(1, literal.size() - 2));
  std::u32string out;
  for (size_t i = 0; i < body.size(); ++i) {
    const char32_t c = body[i];
    // Only unescaped characters get here, since the code below steps past the rest of each escape.
    fuzz::check(c != U'"' && c != U'\n' && c != U'\r' && c != 0x2028 && c != 0x2029,
                "the literal holds a character that ends or breaks it", literal);
    if (c != U'\\') {
      out += c;
      continue;
    }
    fuzz::check(i + 1 < body.size(), "the literal ends in a backslash", literal);
    const char32_t e = body[++i];
    switch (e) {
      case U'0':
        // Reading \0 as NUL holds only when no digit follows; before a digit the NUL has to come
        // as \x00, the one \x escape taken below.
        fuzz::check(i + 1 >= body.size() || body[i + 1] < U'0' || body[i + 1] > U'9',
                    "\\0 before a digit reads as an octal escape", literal);
        out += U'\0';
        break;
      case U'x':
        fuzz::check(body.substr(i + 1, 2) == U"00", "an unexpected \\x escape", literal);
        out += U'\0';
        i += 2;
        break;
      case U't': out += U'\t'; break;
      case U'n': out += U'\n'; break;
      case U'r': out += U'\r'; break;
      case U'\\': out += U'\\'; break;
      case U'"': out += U'"'; break;
      case U'u': {
        fuzz::check(i + 1 < body.size() && body[i + 1] == U'{', "a \\u escape without a brace",
                    literal);
        const size_t close = body.find(U'}', i + 2);
        fuzz::check(close != std::u32string::npos && close > i + 2 && close - i <= 9,
                    "a \\u{} escape without its digits", literal);
        char32_t value = 0;
        for (size_t k = i + 2; k < close; ++k) {
          const char32_t d = body[k];
          fuzz::check((d >= U'0' && d <= U'9') || (d >= U'a' && d <= U'f'),
                      "a \\u{} escape with other than lower-case hexadecimal", literal);
          value = value * 16 + (d <= U'9' ? d - U'0' : d - U'a' + 10);
        }
        fuzz::check(value <= 0x10FFFF, "a \\u{} escape beyond U+10FFFF", literal);
        out += value;
        // The loop's own increment then steps past the closing brace.
        i = close;
        break;
      }
      default:
        fuzz::fail("an escape js_quote does not write", literal);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  const std::string literal = base::js_quote(text);
  // This has to be checked on the raw bytes: code_points turns ill-formed sequences into U+FFFD,
  // so the comparison below could not tell them from a real U+FFFD.
  fuzz::check(base::is_valid_utf8(literal), "the literal is not valid UTF-8", literal);
  // Both sides go through code_points, so a bad byte in the input matches a U+FFFD in the literal.
  fuzz::check(unquote(literal) == code_points(text), "the literal reads back as other text",
              literal);
  return 0;
}

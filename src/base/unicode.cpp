/*
 * Answers property questions about code points and cuts, trims, checks or lower-cases UTF-8 text
 * through ICU. The functions on text first narrow the size with icu_length; all but to_lower then
 * walk the bytes with ICU's macros, which move an offset past one character and give a negative
 * value for an ill-formed one. The trimming and cutting functions return views into the caller's
 * bytes, so those must outlive the result. No state is shared between calls.
 */
#include "base/unicode.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "base/fatal.h"

namespace base {

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

// ICU's offsets are int32_t. No caller hands over 2 GiB of text; treating
// only part of it would give a wrong answer, so such a call aborts.
int32_t icu_length(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) base::fatal("unicode: text longer than 2 GiB");
  return static_cast<int32_t>(text.size());
}

// ICU's macros expect unsigned bytes; with a signed char, lead and trail bytes would read as
// negative numbers.
const uint8_t* bytes(std::string_view text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

}  // namespace

GeneralCategory general_category(char32_t code_point) {
  // Tested before the cast, since UChar32 is signed and a value above 0x7FFFFFFF would turn
  // negative.
  if (code_point > kMaxCodePoint) return GeneralCategory::Cn;
  switch (static_cast<UCharCategory>(u_charType(static_cast<UChar32>(code_point)))) {
    case U_UPPERCASE_LETTER: return GeneralCategory::Lu;
    case U_LOWERCASE_LETTER: return GeneralCategory::Ll;
    case U_TITLECASE_LETTER: return GeneralCategory::Lt;
    case U_MODIFIER_LETTER: return GeneralCategory::Lm;
    case U_OTHER_LETTER: return GeneralCategory::Lo;
    case U_NON_SPACING_MARK: return GeneralCategory::Mn;
    case U_COMBINING_SPACING_MARK: return GeneralCategory::Mc;
    case U_ENCLOSING_MARK: return GeneralCategory::Me;
    case U_DECIMAL_DIGIT_NUMBER: return GeneralCategory::Nd;
    case U_LETTER_NUMBER: return GeneralCategory::Nl;
    case U_OTHER_NUMBER: return GeneralCategory::No;
    case U_CONNECTOR_PUNCTUATION: return GeneralCategory::Pc;
    case U_DASH_PUNCTUATION: return GeneralCategory::Pd;
    case U_START_PUNCTUATION: return GeneralCategory::Ps;
    case U_END_PUNCTUATION: return GeneralCategory::Pe;
    case U_INITIAL_PUNCTUATION: return GeneralCategory::Pi;
    case U_FINAL_PUNCTUATION: return GeneralCategory::Pf;
    case U_OTHER_PUNCTUATION: return GeneralCategory::Po;
    case U_MATH_SYMBOL: return GeneralCategory::Sm;
    case U_CURRENCY_SYMBOL: return GeneralCategory::Sc;
    case U_MODIFIER_SYMBOL: return GeneralCategory::Sk;
    case U_OTHER_SYMBOL: return GeneralCategory::So;
    case U_SPACE_SEPARATOR: return GeneralCategory::Zs;
    case U_LINE_SEPARATOR: return GeneralCategory::Zl;
    case U_PARAGRAPH_SEPARATOR: return GeneralCategory::Zp;
    case U_CONTROL_CHAR: return GeneralCategory::Cc;
    case U_FORMAT_CHAR: return GeneralCategory::Cf;
    case U_SURROGATE: return GeneralCategory::Cs;
    case U_PRIVATE_USE_CHAR: return GeneralCategory::Co;
    // ICU uses this value for unassigned code points, and U_CHAR_CATEGORY_COUNT is the enum's
    // size, not a category; both leave the switch for Cn.
    case U_GENERAL_OTHER_TYPES:
    case U_CHAR_CATEGORY_COUNT: break;
  }
  return GeneralCategory::Cn;
}

bool is_white_space(char32_t code_point) {
  return code_point <= kMaxCodePoint &&
         u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_WHITE_SPACE);
}

bool is_grapheme_extend(char32_t code_point) {
  return code_point <= kMaxCodePoint &&
         u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_GRAPHEME_EXTEND);
}

bool is_valid_utf8(std::string_view text) {
  const int32_t length = icu_length(text);
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(bytes(text), i, length, c);
    // A correctly encoded U+FFFD decodes to 0xFFFD, not to a negative value, so it passes.
    if (c < 0) return false;
  }
  return true;
}

std::string_view trim_white_space(std::string_view text) {
  const int32_t length = icu_length(text);
  int32_t begin = 0;
  while (begin < length) {
    // Decoding moves a copy, so begin still points at the first character to keep when the loop
    // breaks.
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(bytes(text), next, length, c);
    if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
    begin = next;
  }
  // Text that is all white space leaves begin at length, so this loop does not run and the result
  // is empty.
  int32_t end = length;
  while (end > begin) {
    int32_t previous = end;
    UChar32 c;
    // begin is the lower limit, so stepping back never enters the part already trimmed. For " a "
    // begin is 1 and end goes from 3 to 2, which leaves "a".
    U8_PREV(bytes(text), begin, previous, c);
    if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
    end = previous;
  }
  return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::string to_lower(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), icu_length(text)));
  // Naming the root locale keeps the result independent of the process's default; Turkish rules,
  // for example, would lower "I" to a dotless i.
  unicode.toLower(icu::Locale::getRoot());
  std::string lowered;
  unicode.toUTF8String(lowered);
  return lowered;
}

std::string_view cut_to_scalar_values(std::string_view text, std::size_t count) {
  const int32_t length = icu_length(text);
  int32_t end = 0;
  // Only the movement of end matters, not c. With count 2, "éab" takes two bytes and then one, so
  // end is 3.
  for (std::size_t taken = 0; taken < count && end < length; ++taken) {
    UChar32 c;
    U8_NEXT(bytes(text), end, length, c);
  }
  return text.substr(0, static_cast<std::size_t>(end));
}

std::string_view cut_to_utf16_units(std::string_view text, std::size_t count) {
  const int32_t length = icu_length(text);
  int32_t end = 0;
  std::size_t units = 0;
  while (end < length) {
    int32_t next = end;
    UChar32 c;
    U8_NEXT(bytes(text), next, length, c);
    // An ill-formed subsequence reads as U+FFFD, one unit.
    const std::size_t width = c > 0xFFFF ? 2 : 1;
    // Stops at the first character that does not fit, rather than trying later narrower ones, so
    // the result stays a prefix. With count 2, "a" followed by U+1F600 would need 1 + 2 units, so
    // only "a" is kept.
    if (units + width > count) break;
    units += width;
    end = next;
  }
  return text.substr(0, static_cast<std::size_t>(end));
}

}  // namespace base

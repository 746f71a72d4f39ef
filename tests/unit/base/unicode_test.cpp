/*
 * Pins down the Unicode helpers with tables of inputs and expected results, first for single code
 * points and then for UTF-8 strings. The rows sit at the edges of the rules: neighbours that look
 * alike but differ in a property, sequences one byte short, and limits that fall inside a
 * character. Ill-formed UTF-8 is expected to fare differently by function: is_valid_utf8 refuses
 * it, trimming and cutting keep its bytes, and to_lower replaces it with U+FFFD. A failed row does
 * not stop the rows after it.
 */
#include "base/unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

using namespace std::string_literals;

// Each general category has at least one row. The lookup must also answer for values that are not
// characters: a lone surrogate is Cs, and anything above 0x10FFFF, up to 0xFFFFFFFF, is Cn and
// must not index past a table.
TEST(GeneralCategory, EachCategoryFromItsCodePoint) {
  const struct {
    char32_t code_point;
    GeneralCategory category;
  } cases[] = {
      {U'A', GeneralCategory::Lu},     {U'a', GeneralCategory::Ll},
      {0x01C5, GeneralCategory::Lt},   {0x02B0, GeneralCategory::Lm},
      {0x0627, GeneralCategory::Lo},   {0x0301, GeneralCategory::Mn},
      {0x0903, GeneralCategory::Mc},   {0x20DD, GeneralCategory::Me},
      {U'5', GeneralCategory::Nd},     {0x06F5, GeneralCategory::Nd},
      {0x2160, GeneralCategory::Nl},   {0x00B2, GeneralCategory::No},
      {U'_', GeneralCategory::Pc},     {U'-', GeneralCategory::Pd},
      {U'(', GeneralCategory::Ps},     {U')', GeneralCategory::Pe},
      {0x00AB, GeneralCategory::Pi},   {0x00BB, GeneralCategory::Pf},
      {U'!', GeneralCategory::Po},     {U'+', GeneralCategory::Sm},
      {U'$', GeneralCategory::Sc},     {U'^', GeneralCategory::Sk},
      {0x00A9, GeneralCategory::So},   {U' ', GeneralCategory::Zs},
      {0x00A0, GeneralCategory::Zs},   {0x2028, GeneralCategory::Zl},
      {0x2029, GeneralCategory::Zp},   {0x0000, GeneralCategory::Cc},
      {0x0085, GeneralCategory::Cc},   {0x200B, GeneralCategory::Cf},
      {0xFEFF, GeneralCategory::Cf},   {0xD800, GeneralCategory::Cs},
      {0xE000, GeneralCategory::Co},   {0x10FFFD, GeneralCategory::Co},
      {0x0378, GeneralCategory::Cn},   {0xFFFF, GeneralCategory::Cn},
      {0x110000, GeneralCategory::Cn}, {0xFFFFFFFF, GeneralCategory::Cn},
  };
  for (const auto& c : cases) {
    // The cast makes the code point print as a hex number; C++20 deletes the stream operator for
    // char32_t on a narrow stream.
    EXPECT_EQ(general_category(c.code_point), c.category) << std::hex << "U+" << uint32_t(c.code_point);
  }
}

// Neither property follows from the general category. U+0085 is a control character and still
// white space, while U+200B and U+FEFF are format characters and are not. U+200C is a format
// character that extends a grapheme, and U+0903 is a combining mark that does not.
TEST(CodePointProperties, WhiteSpaceAndGraphemeExtend) {
  const struct {
    char32_t code_point;
    bool white_space;
    bool grapheme_extend;
  } cases[] = {
      {U' ', true, false},     {U'\t', true, false},    {U'\n', true, false},
      {0x000B, true, false},   {0x0085, true, false},   {0x00A0, true, false},
      {0x1680, true, false},   {0x2028, true, false},   {0x3000, true, false},
      {0x200B, false, false},  {0xFEFF, false, false},  {0x180E, false, false},
      {U'a', false, false},    {0x0301, false, true},   {0x0903, false, false},
      {0x200C, false, true},   {0xFF9E, false, true},   {0xE0020, false, true},
      {0x110000, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_white_space(c.code_point), c.white_space) << std::hex << uint32_t(c.code_point);
    EXPECT_EQ(is_grapheme_extend(c.code_point), c.grapheme_extend) << std::hex << uint32_t(c.code_point);
  }
}

// NUL is well formed as a single zero byte, and the s suffix keeps the bytes after it in the
// string; the two-byte form C0 80 is refused. F4 90 80 80 would decode to 0x110000, one past the
// last code point.
TEST(Utf8Validity, WellFormedAndIllFormedSequences) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ascii", true},
      {"a\0b"s, true},
      {"fa_IR.UTF-8 \u0633\u0644\u0627\u0645", true},
      {"\U0001F600\U0010FFFF", true},
      {"\x80", false},              // continuation byte alone
      {"\xC0\x80", false},          // overlong NUL
      {"\xE0\x80\xAF", false},      // overlong "/"
      {"\xED\xA0\x80", false},      // encoded surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE2\x82", false},          // truncated at the end
      {"\xE2\x82x", false},         // truncated in the middle
      {"\xFF", false},
      {"ok\xFE", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.text;
}

// Trimming removes whole characters, not bytes: the row with U+3000 and U+0085 in front loses 3 +
// 2 bytes there and 3 + 2 at the end. Working back from the end must therefore find a complete
// sequence before it calls anything white space.
TEST(TrimWhiteSpace, BothEndsOnly) {
  const struct {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"abc", "abc"},
      {"  a b  ", "a b"},
      {"\u3000\u0085x\u2029\u00A0", "x"},
      {"\u200Bx\u200B", "\u200Bx\u200B"},  // zero width space is not White_Space
      {"\t0\n", "0"},
      // Ill-formed bytes are not white space and are kept as they are.
      {" \xFF ", "\xFF"},
      {"\xE2\x80 ", "\xE2\x80"},
      {" \x80\xA8", "\x80\xA8"},  // the tail of U+2028 without its lead byte
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.text;
}

// The mapping cannot work one character at a time or in place. A capital sigma becomes U+03C3 at
// the start of the word but U+03C2 at its end, and U+0130 takes two bytes while its lower-case
// form takes three.
TEST(ToLower, FullUnicodeMapping) {
  const struct {
    std::string text;
    std::string lowered;
  } cases[] = {
      {"", ""},
      {"EN", "en"},
      {"Fa_IR.UTF-8", "fa_ir.utf-8"},
      {"\u00C0\u00C9", "\u00E0\u00E9"},
      {"\u0130", "i\u0307"},                     // one character, two bytes longer
      {"\u03A3\u0391\u03A3", "\u03C3\u03B1\u03C2"},  // final sigma
      {"\u0633\u0644\u0627\u0645", "\u0633\u0644\u0627\u0645"},
      {"\U00010400", "\U00010428"},                 // outside the BMP
      {"A\xFFZ", "a\uFFFDz"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_lower(c.text), c.lowered) << c.text;
}

TEST(CutToScalarValues, CountsCharactersNotBytes) {
  const struct {
    std::string text;
    std::size_t count;
    std::string cut;
  } cases[] = {
      {"", 3, ""},
      {"abc", 0, ""},
      {"abc", 2, "ab"},
      {"abc", 9, "abc"},
      {"h\u00E9llo", 2, "h\u00E9"},
      {"\U0001F600\U0001F600x", 1, "\U0001F600"},
      {"\u0633\u0644\u0627\u0645", 3, "\u0633\u0644\u0627"},
      {"e\u0301x", 1, "e"},  // scalar values, not grapheme clusters
      // An ill-formed subsequence counts once and is never split.
      {"\xE2\x82xy", 1, "\xE2\x82"},
      {"\xE2\x82xy", 2, "\xE2\x82x"},
      {"\xFF\xFFz", 2, "\xFF\xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cut_to_scalar_values(c.text, c.count), c.cut) << c.text << " / " << c.count;
  }
}

// A character above U+FFFF costs two units, so the result may use one unit fewer than allowed:
// with a limit of 3, the first of two such characters uses 2, the second would reach 4, and only
// the first is kept.
TEST(CutToUtf16Units, NeverSplitsASurrogatePair) {
  const struct {
    std::string text;
    std::size_t count;
    std::string cut;
  } cases[] = {
      {"", 1, ""},
      {"abc", 2, "ab"},
      {"\u00E9\u0633\uFFFF", 3, "\u00E9\u0633\uFFFF"},  // one unit each
      {"a\U0001F600", 1, "a"},
      {"a\U0001F600", 2, "a"},  // unit 2 would be the first half of the pair
      {"a\U0001F600", 3, "a\U0001F600"},
      {"\U0001F600\U0001F600", 3, "\U0001F600"},
      {"\U0001F600", 0, ""},
      {"\xF0\x9F\x98x", 1, "\xF0\x9F\x98"},  // ill-formed: one unit, kept whole
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cut_to_utf16_units(c.text, c.count), c.cut) << c.text << " / " << c.count;
  }
}

// After 399 letters the pair would end at unit 401, so the cut falls before it, and the shorter
// text behind it is not pulled in to fill the gap. After 398 letters the pair ends exactly at 400
// and stays.
TEST(CutToUtf16Units, SpeechLimitBeforeAPairAtTheBoundary) {
  const std::string letters(399, 'a');
  EXPECT_EQ(cut_to_utf16_units(letters + "\U0001F600tail", 400), letters);
  EXPECT_EQ(cut_to_utf16_units(letters + "b\U0001F600", 400), letters + "b");
  EXPECT_EQ(cut_to_utf16_units(std::string(398, 'a') + "\U0001F600x", 400),
            std::string(398, 'a') + "\U0001F600");
}

}  // namespace
}  // namespace base

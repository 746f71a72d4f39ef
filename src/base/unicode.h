#pragma once

// Unicode helpers on UTF-8 text, backed by ICU's character database.
//
// Invalid UTF-8: every function decodes as ICU does, so each maximal
// ill-formed subsequence (a stray continuation byte, a truncated sequence, an
// encoded surrogate, an overlong form) stands for one U+FFFD.
// - The tests on text (is_valid_utf8) report it.
// - The cutting and trimming functions return a slice of the input and never
//   change a byte: an ill-formed subsequence counts as one character (one
//   code unit when counting UTF-16) and is never split, and it is not white
//   space, so trimming stops at it.
// - to_lower builds new text and writes each ill-formed subsequence as
//   U+FFFD, so its result is always valid UTF-8.
// Text of more than 2^31 - 1 bytes is beyond ICU's offsets: a call with such
// text aborts through base::fatal.

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// The Unicode general categories, in the order of UAX #44's table.
enum class GeneralCategory {
  Lu, Ll, Lt, Lm, Lo,
  Mn, Mc, Me,
  Nd, Nl, No,
  Pc, Pd, Ps, Pe, Pi, Pf, Po,
  Sm, Sc, Sk, So,
  Zs, Zl, Zp,
  Cc, Cf, Cs, Co, Cn,
};

// Properties of one code point. A value above U+10FFFF has category Cn and
// no property.
GeneralCategory general_category(char32_t code_point);
bool is_white_space(char32_t code_point);     // the White_Space property
bool is_grapheme_extend(char32_t code_point); // the Grapheme_Extend property

// True when `text` is well-formed UTF-8 (no surrogates, no overlong forms,
// nothing above U+10FFFF). The empty text is valid.
bool is_valid_utf8(std::string_view text);

// `text` without the White_Space characters at either end.
std::string_view trim_white_space(std::string_view text);

// Full Unicode lower-casing with the root locale's rules (so U+0130 becomes
// "i" followed by U+0307, and a final sigma becomes U+03C2).
std::string to_lower(std::string_view text);

// The longest prefix of `text` that holds at most `count` Unicode scalar
// values.
std::string_view cut_to_scalar_values(std::string_view text, std::size_t count);

// The longest prefix of `text` whose UTF-16 form has at most `count` code
// units. A character outside the Basic Multilingual Plane takes two units and
// is left out whole when only one unit is left for it.
std::string_view cut_to_utf16_units(std::string_view text, std::size_t count);

}  // namespace base

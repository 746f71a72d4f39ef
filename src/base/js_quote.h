#pragma once

// The quoted form of a text: a double-quoted JavaScript string literal that a
// JavaScript parser, strict or not, reads back as the same sequence of code
// points. The one way data enters page-script text.

#include <string>
#include <string_view>

namespace base {

// Writes `text` (UTF-8) as a JavaScript string literal in double quotes,
// each character by the first rule that applies:
//   U+0000             \0, or \x00 when an ASCII digit follows (\0 and a
//                      digit would read as a legacy octal escape)
//   tab, LF, CR        \t, \n, \r
//   \ and "            \\ and \"
//   '                  itself
//   Grapheme_Extend    \u{hex}, lower-case hexadecimal, no leading zeros
//   Cc Cf Cs Co Cn Zl Zp, and Zs except U+0020
//                      \u{hex}
//   anything else      itself, in UTF-8
// Each ill-formed UTF-8 subsequence of `text` is written as U+FFFD, so the
// result is always valid UTF-8. Text of more than 2^31 - 1 bytes aborts
// through base::fatal.
std::string js_quote(std::string_view text);

}  // namespace base

#pragma once

// Percent-encoding and decoding after the URL Standard.
// https://url.spec.whatwg.org/#percent-encoded-bytes

#include <string>
#include <string_view>

namespace base {

// The standard's percent-encode sets; each one holds every code point of the
// one before it (except SpecialQuery, which extends Query, and Path, which
// also extends Query).
enum class PercentEncodeSet {
  C0Control,
  Fragment,
  Query,
  SpecialQuery,
  Path,
  Userinfo,
  Component,
  FormUrlencoded,  // the application/x-www-form-urlencoded percent-encode set
};

bool in_percent_encode_set(char32_t code_point, PercentEncodeSet set);

// https://url.spec.whatwg.org/#utf-8-percent-encode
// Appends `code_point` to `out`, as its UTF-8 bytes each written "%XX" when the
// code point is in `set`, else as itself.
void append_percent_encoded(std::string& out, char32_t code_point, PercentEncodeSet set);

// https://url.spec.whatwg.org/#string-utf-8-percent-encode
// `input` is UTF-8; ill-formed sequences are encoded as U+FFFD.
std::string utf8_percent_encode(std::string_view input, PercentEncodeSet set);

// https://url.spec.whatwg.org/#percent-decode
// Bytes in, bytes out: "%" not followed by two hex digits stays as it is, and
// the result need not be valid UTF-8.
std::string percent_decode(std::string_view input);

}  // namespace base

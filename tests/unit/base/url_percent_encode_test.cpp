// The percent-encode sets, checked against the punctuation each one adds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/percent_encode.h"

namespace {

using base::PercentEncodeSet;

TEST(UrlPercentEncode, EachSetEncodesItsOwnCodePoints) {
  // Every printable ASCII code point that some set encodes, then a control
  // character and a non-ASCII one, which every set encodes.
  const std::string input = " !\"#$%&'()*+,/:;<=>?@[\\]^`{|}~\x7F\u00E9";
  const std::vector<std::pair<PercentEncodeSet, const char*>> cases = {
      {PercentEncodeSet::C0Control, " !\"#$%&'()*+,/:;<=>?@[\\]^`{|}~%7F%C3%A9"},
      {PercentEncodeSet::Fragment, "%20!%22#$%&'()*+,/:;%3C=%3E?@[\\]^%60{|}~%7F%C3%A9"},
      {PercentEncodeSet::Query, "%20!%22%23$%&'()*+,/:;%3C=%3E?@[\\]^`{|}~%7F%C3%A9"},
      {PercentEncodeSet::SpecialQuery, "%20!%22%23$%&%27()*+,/:;%3C=%3E?@[\\]^`{|}~%7F%C3%A9"},
      {PercentEncodeSet::Path, "%20!%22%23$%&'()*+,/:;%3C=%3E%3F@[\\]%5E%60%7B|%7D~%7F%C3%A9"},
      {PercentEncodeSet::Userinfo,
       "%20!%22%23$%&'()*+,%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D~%7F%C3%A9"},
      {PercentEncodeSet::Component,
       "%20!%22%23%24%25%26'()*%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D~%7F%C3%A9"},
      {PercentEncodeSet::FormUrlencoded,
       "%20%21%22%23%24%25%26%27%28%29*%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D%7E%7F%C3%A9"},
  };
  for (const auto& [set, expected] : cases) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(base::utf8_percent_encode(input, set), expected);
  }
}

TEST(UrlPercentEncode, Decode) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"%41%4a%4A", "AJJ"},
      {"%C3%BC", "\u00FC"},
      {"%zz%4", "%zz%4"},
      {"%", "%"},
      {"100%", "100%"},
      {"%%41", "%A"},
      {"%00", std::string("\0", 1)},
      {"%FF", "\xFF"},  // bytes, not necessarily UTF-8
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(input);
    EXPECT_EQ(base::percent_decode(input), expected);
  }
}

}  // namespace

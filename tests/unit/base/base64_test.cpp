#include "base/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

using namespace std::string_literals;

std::optional<std::string> decode(std::string_view text) {
  auto bytes = decode_base64(text);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

TEST(DecodeBase64, AcceptedInputs) {
  const struct {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"", ""},
      {"QUJD", "ABC"},
      {"QUI=", "AB"},
      {"QUI", "AB"},  // padding is optional
      {"QQ==", "A"},
      {"QQ==garbage \x01\xFF!!", "A"},  // the first "=" ends the input
      {"QU\nJD", "ABC"},
      {" Q\tU\rJ\nD ", "ABC"},
      {"Q", ""},       // a lone final character yields nothing
      {"QUJDR", "ABC"},
      {"=QUJD", ""},
      {"AAEC/w+/", "\x00\x01\x02\xFF\x0F\xBF"s},
      {"+/+/", "\xFB\xFF\xBF"},
      {"SGVsbG8sIHdvcmxkIQ==", "Hello, world!"},
      // whole groups before and after what breaks a run of them
      {"QUJDQUJDQUJD", "ABCABCABC"},
      {"QUJDQ\nUJDQUJD", "ABCABCABC"},
      {"QUJDQUJD QUJD\r\n", "ABCABCABC"},
      {"QUJDQUI=QUJD", "ABCAB"},
      {"QUJDQUJD=QUJD", "ABCABC"},
      {"QUJDQUJDQUJDQ", "ABCABCABC"},
      {"QUJDQUJDQUJDQUI", "ABCABCABCAB"},
  };
  for (const auto& c : cases) {
    const auto decoded = decode(c.text);
    ASSERT_TRUE(decoded.has_value()) << c.text;
    EXPECT_EQ(*decoded, c.bytes) << c.text;
  }
}

TEST(DecodeBase64, RefusedInputs) {
  const std::string cases[] = {
      "!!!!",
      "QUJD-",          // the URL-safe alphabet is not accepted
      "QUJD_",
      "QU\vJD",         // vertical tab is not skipped
      "QU\fJD",
      "QU\0JD"s,
      "QUJD\xC3\xA9",   // a non-ASCII character
      "\xEF\xBC\xA1",   // a full-width letter
      "QU.JD",
      "QUJDQUJD!QUJD",  // after whole groups
      "QUJDQUJDQUJ\xC3",
      "QUJD QUJD-UJD",
  };
  for (const auto& text : cases) EXPECT_FALSE(decode_base64(text).has_value()) << text;
}

TEST(DecodeBase64, EveryByteValueRoundTrips) {
  // Encoded by hand in the test so the decoder is not checked against itself.
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string raw;
  for (int i = 0; i < 256; ++i) raw += static_cast<char>(i);
  raw += "xy";  // leaves two bytes for the final group
  std::string encoded;
  for (std::size_t i = 0; i < raw.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, raw.size() - i);
    uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = (group << 8) | (k < n ? static_cast<uint8_t>(raw[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < n + 1; ++k) encoded += kAlphabet[(group >> (18 - 6 * k)) & 63];
    if (n < 3) encoded += std::string(3 - n, '=');
    if (i % 57 == 54) encoded += "\r\n";
  }
  EXPECT_EQ(decode(encoded), raw);
}

}  // namespace
}  // namespace base

// Protocol text of a pattern canonicalises as the URL parser reads a scheme
// in front of "://dummy.invalid"; common scheme text takes a shortcut that
// must give the parser's answer, and everything else still goes through it.

#include "base/url_pattern_canonicalize.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/url.h"

namespace {

using base::url_pattern::canonicalize_protocol;

// The parser's own reading of the protocol, or nullopt when it fails.
std::optional<std::string> scheme_the_parser_reads(const std::string& value) {
  const auto url = base::parse_url(value + "://dummy.invalid");
  if (!url) return std::nullopt;
  return url->scheme;
}

struct Row {
  const char* value;
  const char* expected;  // nullptr: an error
};

TEST(CanonicalizeProtocol, GivesTheParsersScheme) {
  const Row rows[] = {
      {"https", "https"},
      {"HTTPS", "https"},
      {"wSs", "wss"},
      {"File", "file"},
      {"web+app", "web+app"},
      {"a-b.C1", "a-b.c1"},
      {"x", "x"},
      // Not scheme text: the parser decides.
      {"1http", nullptr},
      {"-a", nullptr},
      {"ht tp", nullptr},
      {"h\xc3\xa9", nullptr},
      {"a:b", "a"},
  };
  for (const Row& row : rows) {
    const auto canonical = canonicalize_protocol(row.value);
    const auto parsed = scheme_the_parser_reads(row.value);
    ASSERT_EQ(canonical.ok(), parsed.has_value()) << row.value;
    if (row.expected) {
      ASSERT_TRUE(canonical.ok()) << row.value << ": " << canonical.error();
      EXPECT_EQ(canonical.value(), row.expected) << row.value;
      EXPECT_EQ(canonical.value(), *parsed) << row.value;
    } else {
      EXPECT_FALSE(canonical.ok()) << row.value;
    }
  }
  const auto empty = canonicalize_protocol("");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty.value(), "");
}

}  // namespace

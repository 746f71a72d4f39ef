/*
 * Checks the version parser from both sides: a table of texts with the parts each must give, and a
 * table of texts that must be refused. The result is read through ok() first, because the parts
 * exist only after a successful parse.
 */
#include "manifest/semantic_version.h"

#include <gtest/gtest.h>

namespace {

// An empty pre_release or build means that the text has no such part.
struct Good {
  const char* text;
  uint64_t major, minor, patch;
  const char* pre_release;
  const char* build;
};

TEST(SemanticVersionTest, ParsesEveryPart) {
  // Leading zeros are kept in the build part (build.007) but refused in the numbers and in a
  // numeric pre-release part, as 1.0.0-01 below shows.
  const Good cases[] = {
      {"1.0.0", 1, 0, 0, "", ""},
      {"0.0.0", 0, 0, 0, "", ""},
      {"10.20.30", 10, 20, 30, "", ""},
      {"1.2.3-alpha.1", 1, 2, 3, "alpha.1", ""},
      {"1.2.3-0.rc-2", 1, 2, 3, "0.rc-2", ""},
      {"1.2.3+build.007", 1, 2, 3, "", "build.007"},
      {"1.2.3-beta+exp.sha.5114f85", 1, 2, 3, "beta", "exp.sha.5114f85"},
      // A "-" after the "+" belongs to the build part.
      {"1.2.3+a-b", 1, 2, 3, "", "a-b"},
      {"18446744073709551615.0.0", UINT64_MAX, 0, 0, "", ""},
  };
  for (const Good& c : cases) {
    auto version = manifest::parse_semantic_version(c.text);
    ASSERT_TRUE(version.ok()) << c.text << ": " << version.error();
    EXPECT_EQ(version->major, c.major) << c.text;
    EXPECT_EQ(version->minor, c.minor) << c.text;
    EXPECT_EQ(version->patch, c.patch) << c.text;
    EXPECT_EQ(version->pre_release, c.pre_release) << c.text;
    EXPECT_EQ(version->build, c.build) << c.text;
  }
}

TEST(SemanticVersionTest, RefusesMalformedText) {
  // 18446744073709551616 is UINT64_MAX + 1, so overflow has to be an error, not a wrap to 0.
  const char* cases[] = {
      "",
      "1",
      "1.0",
      "1.0.0.0",
      "01.0.0",
      "1.00.0",
      "1.0.01",
      "v1.0.0",
      " 1.0.0",
      "1.0.0 ",
      "1..0",
      "1.0.",
      "1.0.0-",
      "1.0.0+",
      "1.0.0-a..b",
      "1.0.0-01",
      "1.0.0-a_b",
      "1.0.0+a+b",
      "-1.0.0",
      "1.-1.0",
      "18446744073709551616.0.0",
      "1.0.0-\xC3\xA9",
  };
  for (const char* text : cases) {
    auto version = manifest::parse_semantic_version(text);
    EXPECT_FALSE(version.ok()) << '"' << text << "\" parsed";
  }
}

}  // namespace

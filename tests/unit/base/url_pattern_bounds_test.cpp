// Every pattern compiles to a Result, and no pattern and input keep the
// matcher busy: wildcards that backtrack without end give up and do not
// match, while the same patterns still match where little work finds it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/url.h"
#include "base/url_pattern.h"

namespace {

using base::UrlPattern;

base::Url url(const std::string& text) {
  std::optional<base::Url> parsed = base::parse_url(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(base::Url{});
}

// Dot segments can take away the whole of a pathname's fixed text, also
// when it starts without "/" (then nothing of it is left).
TEST(UrlPatternBounds, DotSegmentsThatEmptyAPathCompile) {
  struct Row {
    const char* pattern;
    const char* pathname;
  };
  const Row rows[] = {
      {"https://h/*x/..", "/*"},
      {"https://h/:a./..", "/:a"},
      {"https://h/{x/..}?", "/{}?"},
      {"https://h/*a/b/../..", "/*"},
      {"https://h/*../x", "/*../x"},
  };
  for (const Row& row : rows) {
    auto pattern = UrlPattern::compile(row.pattern);
    ASSERT_TRUE(pattern.ok()) << row.pattern << ": " << pattern.error();
    EXPECT_EQ(pattern->pathname(), row.pathname) << row.pattern;
  }
  // An init canonicalises its pathname the same way when it is matched.
  auto any = UrlPattern::compile(base::UrlPatternInit{});
  ASSERT_TRUE(any.ok());
  base::UrlPatternInit init;
  init.pathname = "x/..";
  auto match = any->exec(init);
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->pathname.input, "");
}

// Each row backtracks for seconds or more without a bound; bounded, it does
// not match the hostile input and still matches an easy one.
TEST(UrlPatternBounds, BacktrackingGivesUpAsNoMatch) {
  struct Row {
    const char* pattern;
    std::string hostile;
    std::string easy;
  };
  const Row rows[] = {
      {"https://h/****x", "https://h/" + std::string(26, 'a'), "https://h/aaax"},
      {"https://h/:a+:b+:c+x", "https://h/" + std::string(70, 'a'), "https://h/abcx"},
      {"https://h/*/*/*/*/*/*/*/*x", "https://h/" + std::string(60, '/'), "https://h/////////x"},
      {"https://h/p?q=:a*:b*:c*:d*x", "https://h/p?q=" + std::string(80, 'a'),
       "https://h/p?q=abcdx"},
      {"****************x://h/", "ftp://h/", "abx://h/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    auto pattern = UrlPattern::compile(row.pattern);
    ASSERT_TRUE(pattern.ok()) << pattern.error();
    EXPECT_FALSE(pattern->matches(url(row.hostile)));
    EXPECT_FALSE(pattern->exec(row.hostile).has_value());
    EXPECT_TRUE(pattern->matches(url(row.easy)));
    EXPECT_TRUE(pattern->exec(row.easy).has_value());
  }
}

// The bounds on a component's pattern: its length and its number of
// wildcards and groups, each refused with a reason just past the limit.
TEST(UrlPatternBounds, OversizedComponentsAreRefused) {
  struct Row {
    std::string pattern;
    const char* error;  // nullptr: compiles
  };
  auto repeat = [](const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
  };
  const Row rows[] = {
      {"https://h/" + std::string(1023, 'a'), nullptr},
      {"https://h/" + std::string(1024, 'a'), "longer than 1024 bytes"},
      // Each byte that is no UTF-8 becomes "%EF%BF%BD".
      {"https://h/" + std::string(113, '\x91'), nullptr},
      {"https://h/" + std::string(114, '\x91'), "longer than 1024 bytes once canonicalised"},
      {"https://h/" + repeat("*a", 8), nullptr},
      {"https://h/" + repeat("*a", 9), "more than 8 wildcards and groups"},
      {"https://h/" + repeat("{a}?", 9), "more than 8 wildcards and groups"},
      {repeat("*", 30) + "://h/", "more than 8 wildcards and groups"},
      {repeat("*", 16) + "://h/", nullptr},
      {"https://h/" + std::string(8182, 'a'), "longer than 1024 bytes"},
      {"https://h/" + std::string(8183, '/'), "longer than 8192 bytes"},
  };
  for (const Row& row : rows) {
    auto pattern = UrlPattern::compile(row.pattern);
    if (!row.error) {
      EXPECT_TRUE(pattern.ok()) << row.pattern << ": " << pattern.error();
      continue;
    }
    ASSERT_FALSE(pattern.ok()) << row.pattern;
    EXPECT_NE(pattern.error().find(row.error), std::string::npos) << pattern.error();
  }
}

}  // namespace

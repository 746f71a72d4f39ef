/*
 * Compiles glob patterns and matches window labels against them. The star is the only special
 * character and may stand for nothing at all; other characters match themselves, with case, and
 * the pattern has to cover the whole label. Other glob syntax is refused at compile time, before
 * any matching.
 */
#include "manifest/window_glob.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* glob;
  const char* label;
  bool matches;
};

TEST(WindowGlobTest, StarMatchesAnyRunOtherCharactersThemselves) {
  // For ab*ba on "aba", head and tail need 2 + 2 = 4 characters and the label has three, so it
  // must not match.
  const Case cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main ", false},
      {"main", "mai", false},
      {"main", "", false},
      {"private-*", "private-", true},
      {"private-*", "private-x", true},
      {"private-*", "private-a-b-c", true},
      {"private-*", "private", false},
      {"private-*", "Private-x", false},
      {"private-*", "xprivate-x", false},
      {"tovri-vardel-*", "tovri-vardel-1", true},
      {"tovri-vardel-*", "tovri-game", false},
      {"*", "", true},
      {"*", "anything", true},
      {"", "", true},
      {"", "x", false},
      {"*-end", "the-end", true},
      {"*-end", "-end", true},
      {"*-end", "-endx", false},
      {"a*b*c", "abc", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "acb", false},
      // Head and tail may not share characters.
      {"ab*ba", "aba", false},
      {"ab*ba", "abba", true},
      {"a*a", "a", false},
      {"**", "x", true},
      // A later place of the tail must still be found.
      {"*ab", "abab", true},
      {"a*bc*d", "abcbcd", true},
  };
  for (const Case& c : cases) {
    auto glob = manifest::WindowGlob::compile(c.glob);
    ASSERT_TRUE(glob.ok()) << c.glob;
    EXPECT_EQ(glob->matches(c.label), c.matches) << '"' << c.glob << "\" on \"" << c.label << '"';
  }
}

TEST(WindowGlobTest, RefusesSyntaxItDoesNotOffer) {
  // The last source is private-\* once C++ has read the literal; a backslash is not accepted as an
  // escape for the star.
  for (const char* source : {"main?", "[a]*", "private-\\*"}) {
    EXPECT_FALSE(manifest::WindowGlob::compile(source).ok()) << source;
  }
}

}  // namespace

// The pattern syntax below the URL level: tokens, parts, the generated
// matcher and the refusal of regular-expression groups.

#include "base/url_pattern_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/url_pattern_component.h"
#include "base/url_pattern_tokenizer.h"

namespace {

using namespace base::url_pattern;
using base::Result;

Result<std::string> identity(std::string_view value) { return std::string(value); }

std::string describe(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& token : tokens) {
    switch (token.type) {
      case TokenType::Open:
        out += "{";
        break;
      case TokenType::Close:
        out += "}";
        break;
      case TokenType::Regexp:
        out += "R(" + token.value + ")";
        break;
      case TokenType::Name:
        out += "N(" + token.value + ")";
        break;
      case TokenType::Char:
        out += "C(" + token.value + ")";
        break;
      case TokenType::EscapedChar:
        out += "E(" + token.value + ")";
        break;
      case TokenType::OtherModifier:
        out += "M(" + token.value + ")";
        break;
      case TokenType::Asterisk:
        out += "*";
        break;
      case TokenType::End:
        out += "$";
        break;
      case TokenType::InvalidChar:
        out += "I(" + token.value + ")";
        break;
    }
  }
  return out;
}

std::string tokens_of(std::u32string_view input, TokenizePolicy policy) {
  auto tokens = tokenize(input, policy);
  return tokens.ok() ? describe(tokens.value()) : "error";
}

TEST(UrlPatternTokenizer, SplitsEverySyntaxElement) {
  struct Case {
    std::u32string_view input;
    const char* tokens;
  };
  const Case cases[] = {
      {U"", "$"},
      {U"/a", "C(/)C(a)$"},
      {U":id?", "N(id)M(?)$"},
      {U":\u00e9t\u00e9+", "N(\u00e9t\u00e9)M(+)$"},  // names are Unicode identifiers
      {U":a-b", "N(a)C(-)C(b)$"},                     // "-" ends a name
      {U"*{x}*", "*{C(x)}*$"},
      {U"\\:\\\\", "E(:)E(\\)$"},
      {U"(\\d+)(a(?:b))", "R(\\d+)R(a(?:b))$"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tokens_of(c.input, TokenizePolicy::Strict), c.tokens);
  }
}

// Malformed input is an error in a component pattern but only a literal
// character in a constructor string, which is tokenized leniently: the
// offending backslash, ":" or "(" becomes an InvalidChar and the rest is read on.
TEST(UrlPatternTokenizer, StrictRefusesWhatLenientKeepsAsInvalid) {
  struct Case {
    std::u32string_view input;
    const char* lenient;
  };
  const Case cases[] = {
      {U"a\\", "C(a)I(\\)$"},               // escape at the end
      {U":", "I(:)$"},                      // colon without a name
      {U":1", "I(:)C(1)$"},                 // a name cannot start with a digit
      {U"(a", "I(()C(a)$"},                 // unclosed group
      {U"()", "I(()C())$"},                 // empty group
      {U"(?x)", "I(()M(?)C(x)C())$"},       // group starting with "?"
      {U"(a(b))", "I(()C(a)R(b)C())$"},     // nested capturing group
      {U"(\u00e9)", "I(()C(\u00e9)C())$"},  // non-ASCII in a regexp
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tokens_of(c.input, TokenizePolicy::Strict), "error");
    EXPECT_EQ(tokens_of(c.input, TokenizePolicy::Lenient), c.lenient);
  }
}

TEST(UrlPatternParser, BuildsPartsWithPrefixesAndModifiers) {
  auto parts = parse_pattern_string("/books/:id?/*", pathname_options(), identity);
  ASSERT_TRUE(parts.ok()) << parts.error();
  ASSERT_EQ(parts->size(), 3u);
  EXPECT_EQ((*parts)[0].type, PartType::FixedText);
  EXPECT_EQ((*parts)[0].value, "/books");
  EXPECT_EQ((*parts)[1].type, PartType::SegmentWildcard);
  EXPECT_EQ((*parts)[1].name, "id");
  EXPECT_EQ((*parts)[1].prefix, "/");
  EXPECT_EQ((*parts)[1].modifier, PartModifier::Optional);
  EXPECT_EQ((*parts)[2].type, PartType::FullWildcard);
  EXPECT_EQ((*parts)[2].name, "0");
  EXPECT_EQ((*parts)[2].prefix, "/");
}

TEST(UrlPatternParser, RefusesMalformedPatterns) {
  const char* const bad[] = {
      ":a/:a",   // duplicate name
      "{abc",    // group not closed
      "{a{b}}",  // groups do not nest
      "a}",      // stray close
      "*??",     // two modifiers
      "a\\",     // escape at the end
  };
  for (const char* input : bad) {
    EXPECT_FALSE(parse_pattern_string(input, pathname_options(), identity).ok()) << input;
  }
}

TEST(UrlPatternParser, PassesEncodingErrorsOn) {
  auto refuse_x = [](std::string_view value) -> Result<std::string> {
    if (value.find('x') != std::string_view::npos) return base::err("no x");
    return std::string(value);
  };
  EXPECT_TRUE(parse_pattern_string("/a/:n", pathname_options(), refuse_x).ok());
  for (const char* input : {"/x", "{x}?", "{x:n}", "{:n/x}"}) {
    auto parts = parse_pattern_string(input, pathname_options(), refuse_x);
    ASSERT_FALSE(parts.ok()) << input;
    EXPECT_EQ(parts.error(), "no x");
  }
}

TEST(UrlPatternComponent, RefusesRegexpGroupsButNotWildcardSpellings) {
  auto digits = Component::compile("/(\\d+)", identity, pathname_options());
  ASSERT_FALSE(digits.ok());
  EXPECT_NE(digits.error().find("regular-expression groups are not supported"), std::string::npos);

  auto full = Component::compile("/(.*)", identity, pathname_options());
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(full->pattern_string(), "/*");
  auto segment = Component::compile("/([^\\/]+?)", identity, pathname_options());
  ASSERT_TRUE(segment.ok()) << segment.error();
  EXPECT_TRUE(segment->test("/a"));
  EXPECT_FALSE(segment->test("/a/b"));
}

// Matching works on code points: a segment wildcard takes a non-ASCII
// character whole, and case folding covers non-ASCII letters.
TEST(UrlPatternComponent, MatchesCodePointsNotBytes) {
  auto one_char = Component::compile("{:c}.x", identity, hostname_options());
  ASSERT_TRUE(one_char.ok()) << one_char.error();
  auto match = one_char->exec("\u00e9.x");
  ASSERT_TRUE(match.has_value());
  ASSERT_EQ(match->groups.size(), 1u);
  EXPECT_EQ(match->groups[0].second, "\u00e9");
  EXPECT_FALSE(one_char->test("a.b.x"));  // the delimiter ends a segment

  auto emoji = Component::compile("/:e/end", identity, pathname_options());
  ASSERT_TRUE(emoji.ok());
  auto emoji_match = emoji->exec("/\U0001F4A9/end");
  ASSERT_TRUE(emoji_match.has_value());
  EXPECT_EQ(emoji_match->groups[0].second, "\U0001F4A9");

  PatternOptions folded = pathname_options();
  folded.ignore_case = IgnoreCase::Yes;
  auto caseless = Component::compile("/\u00e9t\u00e9", identity, folded);
  ASSERT_TRUE(caseless.ok());
  EXPECT_TRUE(caseless->test("/\u00c9T\u00c9"));
  auto exact = Component::compile("/\u00e9t\u00e9", identity, pathname_options());
  ASSERT_TRUE(exact.ok());
  EXPECT_FALSE(exact->test("/\u00c9T\u00c9"));
}

// Text that is regexp syntax is matched literally.
TEST(UrlPatternComponent, MatchesRegexpMetacharactersLiterally) {
  auto literal = Component::compile("/a.b$^[x]|y", identity, pathname_options());
  ASSERT_TRUE(literal.ok()) << literal.error();
  EXPECT_TRUE(literal->test("/a.b$^[x]|y"));
  EXPECT_FALSE(literal->test("/aXb$^[x]|y"));
  EXPECT_FALSE(literal->test("/a.b$^x"));
  // The whole input must match, also before a final line feed.
  auto whole = Component::compile("/a", identity, pathname_options());
  ASSERT_TRUE(whole.ok());
  EXPECT_FALSE(whole->test("/a\n"));
  EXPECT_FALSE(whole->test("x/a"));
}

}  // namespace

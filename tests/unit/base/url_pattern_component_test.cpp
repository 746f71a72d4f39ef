// A component decides plain text and text around a "*" without a regular
// expression. Whatever it answers, test() and exec() with its groups, must
// be what the component's generated expression answers under ICU; these
// tests hold it to that over the inputs where the two could part: line
// terminators (which "." does not match), text outside ASCII, malformed
// UTF-8, and case.

#include <gtest/gtest.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/url_pattern_component.h"
#include "base/url_pattern_parser.h"

namespace {

using namespace base::url_pattern;
using base::Result;

Result<std::string> identity(std::string_view value) { return std::string(value); }

icu::UnicodeString to_unicode(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

using Groups = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The answer of the generated expression itself: nullopt for no match.
std::optional<Groups> by_expression(std::string_view pattern, const PatternOptions& options,
                                    std::string_view input) {
  auto parts = parse_pattern_string(pattern, options, identity);
  EXPECT_TRUE(parts.ok());
  if (!parts.ok()) return std::nullopt;
  const GeneratedRegexp generated = generate_regexp(parts.value(), options);
  UErrorCode status = U_ZERO_ERROR;
  UParseError parse_error{};
  const uint32_t flags = options.ignore_case == IgnoreCase::Yes ? UREGEX_CASE_INSENSITIVE : 0;
  std::unique_ptr<icu::RegexPattern> regexp(
      icu::RegexPattern::compile(to_unicode(generated.regexp), flags, parse_error, status));
  EXPECT_TRUE(U_SUCCESS(status)) << generated.regexp;
  if (U_FAILURE(status)) return std::nullopt;
  const icu::UnicodeString text = to_unicode(input);
  std::unique_ptr<icu::RegexMatcher> matcher(regexp->matcher(text, status));
  if (!matcher->matches(status)) return std::nullopt;
  Groups groups;
  for (size_t i = 0; i < generated.names.size(); ++i) {
    const auto group = static_cast<int32_t>(i + 1);
    std::optional<std::string> value;
    if (matcher->start(group, status) >= 0) {
      std::string utf8;
      matcher->group(group, status).toUTF8String(utf8);
      value = std::move(utf8);
    }
    groups.emplace_back(generated.names[i], std::move(value));
  }
  return groups;
}

enum class Options { Default, Hostname, Pathname, PathnameIgnoringCase, DefaultIgnoringCase };

PatternOptions options_for(Options which) {
  PatternOptions options;
  switch (which) {
    case Options::Default:
      return default_options();
    case Options::Hostname:
      return hostname_options();
    case Options::Pathname:
      return pathname_options();
    case Options::PathnameIgnoringCase:
      options = pathname_options();
      options.ignore_case = IgnoreCase::Yes;
      return options;
    case Options::DefaultIgnoringCase:
      options.ignore_case = IgnoreCase::Yes;
      return options;
  }
  return options;
}

struct Shape {
  const char* pattern;
  Options options;
};

const char* const kInputs[] = {
    "",
    "abc",
    "ABC",
    "a",
    "web.tovri.ir",
    "x.tovri.ir",
    ".tovri.ir",
    "tovri.ir",
    "x.TOVRI.IR",
    "/app",
    "/app/",
    "/app/x/y",
    "/APP/x",
    "/app/x.js",
    "/x.js",
    // Line terminators inside, at the ends and around the text.
    "a\nb",
    "\r",
    "a\x0b",
    "\x0c" "abc",
    "/app/\n",
    "x\n.tovri.ir",
    "\xc2\x85",
    "/app/\xe2\x80\xa8",
    "\xe2\x80\xa9.tovri.ir",
    // Outside ASCII, and ASCII look-alikes that ICU folds to ASCII letters.
    "\xc3\xa9",
    "/app/\xc3\xa9",
    "\xc3\xa9.tovri.ir",
    "\xf0\x9f\x92\xa9",
    "\xe2\x84\xaa",  // KELVIN SIGN
    "/\xe2\x84\xaa",
    "/app/\xc5\xbf",  // LATIN SMALL LETTER LONG S
    "\xc5\xbf" "bc",
    // Malformed UTF-8 reads as U+FFFD, like U+FFFD itself.
    "\xff",
    "/app/\xff",
    "\xed\xa0\x80",
    "\xef\xbf\xbd",
    "a\xc3",
    "\xff.tovri.ir",
};

void PrintTo(const Shape& shape, std::ostream* out) {
  *out << "\"" << shape.pattern << "\" with options " << static_cast<int>(shape.options);
}

class ComponentAgreesWithExpression : public testing::TestWithParam<Shape> {};

TEST_P(ComponentAgreesWithExpression, OnEveryInput) {
  const Shape& shape = GetParam();
  const PatternOptions options = options_for(shape.options);
  auto component = Component::compile(shape.pattern, identity, options);
  ASSERT_TRUE(component.ok()) << component.error();
  for (const char* input : kInputs) {
    const std::optional<Groups> expected = by_expression(shape.pattern, options, input);
    const auto match = component->exec(input);
    EXPECT_EQ(component->test(input), expected.has_value())
        << "\"" << shape.pattern << "\" against \"" << input << "\"";
    ASSERT_EQ(match.has_value(), expected.has_value())
        << "\"" << shape.pattern << "\" against \"" << input << "\"";
    if (!match) continue;
    EXPECT_EQ(match->input, input);
    EXPECT_EQ(match->groups, *expected) << "\"" << shape.pattern << "\" against \"" << input
                                        << "\"";
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Shapes, ComponentAgreesWithExpression,
    testing::Values(
        // Plain text, and no text at all.
        Shape{"", Options::Default},
        Shape{"abc", Options::Default},
        Shape{"web.tovri.ir", Options::Hostname},
        Shape{"/app", Options::Pathname},
        Shape{"\xef\xbf\xbd", Options::Default},
        Shape{"{abc}", Options::Default},
        // A lone wildcard, anonymous and named.
        Shape{"*", Options::Default},
        Shape{"*", Options::Hostname},
        Shape{":rest(.*)", Options::Default},
        // Text around a wildcard, also through a group's prefix and suffix.
        Shape{"*.tovri.ir", Options::Hostname},
        Shape{"/app/*", Options::Pathname},
        Shape{"/*", Options::Pathname},
        Shape{"/*.js", Options::Pathname},
        Shape{"a*c", Options::Default},
        Shape{"{a*c}", Options::Default},
        Shape{"ab*bc", Options::Default},  // head and tail may not overlap
        // Case ignored: no text, or text that stays with ICU.
        Shape{"*", Options::PathnameIgnoringCase},
        Shape{"abc", Options::DefaultIgnoringCase},
        Shape{"/app/*", Options::PathnameIgnoringCase},
        Shape{"/k", Options::PathnameIgnoringCase},
        // Shapes that need the expression.
        Shape{"*?", Options::Default},
        Shape{"/*?", Options::Pathname},
        Shape{"/app/*+", Options::Pathname},
        Shape{"/*/x/*", Options::Pathname},
        Shape{"{abc}?", Options::Default},
        Shape{"/:name", Options::Pathname},
        Shape{":a.tovri.ir", Options::Hostname}));
// clang-format on

}  // namespace

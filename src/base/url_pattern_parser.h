#pragma once

// The pattern syntax's parser and the two generators that read its part list:
// the regular expression that a component matches with, and the normalised
// pattern string that the getters return
// (https://urlpattern.spec.whatwg.org/#parsing-patterns).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace base::url_pattern {

enum class PartType { FixedText, Regexp, SegmentWildcard, FullWildcard };
enum class PartModifier { None, Optional, ZeroOrMore, OneOrMore };

struct Part {
  PartType type = PartType::FixedText;
  std::string value;  // fixed text, or the regexp of a Regexp part
  PartModifier modifier = PartModifier::None;
  std::string name;
  std::string prefix;
  std::string suffix;
};

enum class IgnoreCase { No, Yes };

// Per-component parsing options. The delimiter and prefix are one code point
// each (UTF-8) or empty.
struct PatternOptions {
  std::string delimiter;
  std::string prefix;
  IgnoreCase ignore_case = IgnoreCase::No;
};

PatternOptions default_options();
PatternOptions hostname_options();
PatternOptions pathname_options();

// Canonicalises fixed text, prefixes and suffixes of one component.
using EncodingCallback = std::function<Result<std::string>(std::string_view)>;

// Returns the part list of `input`, or the first syntax or encoding error.
Result<std::vector<Part>> parse_pattern_string(std::string_view input,
                                               const PatternOptions& options,
                                               const EncodingCallback& encode);

// The segment wildcard as the pattern syntax spells it ("[^/]+?" for paths);
// a regexp group with exactly this text is a segment wildcard.
std::string segment_wildcard_regexp(const PatternOptions& options);
inline constexpr std::string_view kFullWildcardRegexp = ".*";

struct GeneratedRegexp {
  std::string regexp;              // ICU syntax, to be matched against the whole input
  std::vector<std::string> names;  // one per capture group, in order
};

// Regexp parts are written out unchanged; callers that cannot vouch for
// them refuse such part lists first.
GeneratedRegexp generate_regexp(const std::vector<Part>& parts, const PatternOptions& options);

std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options);

// Backslash-escapes the characters that are syntax in a pattern string.
std::string escape_pattern_string(std::string_view input);
// Backslash-escapes the characters that are syntax in a regexp.
std::string escape_regexp_string(std::string_view input);

}  // namespace base::url_pattern

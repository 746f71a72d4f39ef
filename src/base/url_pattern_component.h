#pragma once

// One compiled component of a URL pattern: its normalised pattern string and
// what decides whether a component value matches
// (https://urlpattern.spec.whatwg.org/#component). That is a regular
// expression (ICU), except for the shapes most components take, plain text
// and text around a "*", which are decided directly with exactly the
// results the expression would give.

#include <unicode/regex.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "base/url_pattern_parser.h"

namespace base::url_pattern {

// What a component matched: the input and each group by name; a group that
// took no part in the match (an optional one) has no value.
struct ComponentMatch {
  std::string input;
  std::vector<std::pair<std::string, std::optional<std::string>>> groups;
};

class Component {
 public:
  // Parses and compiles `input`; a component that needs a regular
  // expression has it compiled here, never while matching. Refuses
  // regular-expression groups: the pattern syntax takes them in
  // JavaScript's dialect, which ICU does not share, and no pattern of this
  // program needs one. Also refuses a pattern longer than 1,024 bytes, as
  // given or once canonicalised, or with more than 8 wildcards and groups.
  static Result<Component> compile(std::string_view input, const EncodingCallback& encode,
                                   const PatternOptions& options);

  const std::string& pattern_string() const { return m_pattern_string; }

  // Matches the whole of `input` (UTF-8). Thread-safe. A regular expression
  // that needs more than a fixed budget of steps or backtracking memory for
  // `input` gives no match, so that no input takes more than about a
  // millisecond.
  bool test(std::string_view input) const;
  std::optional<ComponentMatch> exec(std::string_view input) const;

 private:
  // FixedText: the parts are plain text only (or none); the input must
  // equal m_head. AroundAnyText: one full wildcard without modifier between
  // plain texts, either possibly empty; the input must be m_head, then any
  // text (the group), then m_tail, as "head(.*)tail". Either text is
  // compared case-sensitively, so a component that ignores case takes these
  // only when it has no text. Everything else goes through m_regexp.
  enum class Matcher { FixedText, AroundAnyText, Regexp };

  std::optional<ComponentMatch> exec_regexp(std::string_view input) const;

  Matcher m_matcher = Matcher::Regexp;
  std::string m_pattern_string;
  std::string m_head;
  std::string m_tail;
  std::shared_ptr<const icu::RegexPattern> m_regexp;  // Matcher::Regexp
  std::vector<std::string> m_group_names;
};

// The longest pattern text of one component, in bytes.
inline constexpr size_t kMaxComponentPatternLength = 1024;

// True when a protocol component matches any of the special schemes; such
// patterns take their path apart at "/".
bool protocol_matches_special_scheme(const Component& protocol);

}  // namespace base::url_pattern

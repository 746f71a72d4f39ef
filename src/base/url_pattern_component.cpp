#include "base/url_pattern_component.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <array>

namespace base::url_pattern {
namespace {

// Bounds on what one component may cost. Nested and adjacent wildcards make
// a backtracking match take time polynomial or exponential in the input, so
// every match has a budget of ICU match-engine steps (ICU counts in units of
// about 10,000 steps) and of backtracking memory; a match that runs out is no
// match. A step costs more the more groups an expression saves, so the
// number of groups is bounded too, and the pattern's length, so that parsing
// and compiling stay cheap; both far above any pattern of this program.
constexpr int32_t kMatchTimeLimit = 1;
constexpr int32_t kMatchStackLimitBytes = 1 << 20;
constexpr size_t kMaxVariableParts = 8;

icu::UnicodeString to_unicode(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The code units that ICU's "." does not match without UREGEX_DOTALL.
bool is_line_terminator(char16_t unit) {
  return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

// A matcher for `text` that gives up at the bounds above; null when ICU
// cannot make one.
std::unique_ptr<icu::RegexMatcher> bounded_matcher(const icu::RegexPattern& regexp,
                                                   const icu::UnicodeString& text,
                                                   UErrorCode& status) {
  std::unique_ptr<icu::RegexMatcher> matcher(regexp.matcher(text, status));
  if (U_FAILURE(status) || !matcher) return nullptr;
  matcher->setTimeLimit(kMatchTimeLimit, status);
  matcher->setStackLimit(kMatchStackLimitBytes, status);
  if (U_FAILURE(status)) return nullptr;
  return matcher;
}

// What "head(.*)tail" gives for `input`: whether it matches, and its
// group. ICU matches UTF-16, so text that is not plain ASCII is compared as
// the expression would see it; malformed UTF-8 then yields the same U+FFFD
// in the group. Greedy or not, the group can only be what lies between head
// and tail.
bool around_any_text_matches(std::string_view input, std::string_view head,
                             std::string_view tail, std::string* group) {
  if (is_ascii(input)) {
    if (input.size() < head.size() + tail.size() || !input.starts_with(head) ||
        !input.ends_with(tail)) {
      return false;
    }
    const std::string_view middle =
        input.substr(head.size(), input.size() - head.size() - tail.size());
    if (std::any_of(middle.begin(), middle.end(),
                    [](char c) { return is_line_terminator(static_cast<char16_t>(c)); })) {
      return false;
    }
    if (group) group->assign(middle);
    return true;
  }
  const icu::UnicodeString text = to_unicode(input);
  const icu::UnicodeString head_text = to_unicode(head);
  const icu::UnicodeString tail_text = to_unicode(tail);
  if (text.length() < head_text.length() + tail_text.length() || !text.startsWith(head_text) ||
      !text.endsWith(tail_text)) {
    return false;
  }
  const int32_t end = text.length() - tail_text.length();
  for (int32_t i = head_text.length(); i < end; ++i) {
    if (is_line_terminator(text.charAt(i))) return false;
  }
  if (group) text.tempSubStringBetween(head_text.length(), end).toUTF8String(*group);
  return true;
}

// What the escaped text alone gives as an expression without
// UREGEX_CASE_INSENSITIVE: equal UTF-16, which for well-formed UTF-8 is
// equal bytes.
bool fixed_text_matches(std::string_view input, std::string_view text) {
  if (input == text) return true;
  if (is_ascii(input)) return false;
  return to_unicode(input) == to_unicode(text);
}

bool is_plain_text(const Part& part) {
  return part.type == PartType::FixedText && part.modifier == PartModifier::None;
}

// The full wildcard of a "head(.*)tail" shape: plain text, at most one
// wildcard without modifier, plain text. Its own prefix and suffix belong
// to the head and the tail ("(?:prefix(.*)suffix)" without a modifier).
const Part* lone_full_wildcard(const std::vector<Part>& parts) {
  const Part* wildcard = nullptr;
  for (const Part& part : parts) {
    if (is_plain_text(part)) continue;
    if (wildcard || part.type != PartType::FullWildcard || part.modifier != PartModifier::None)
      return nullptr;
    wildcard = &part;
  }
  return wildcard;
}

}  // namespace

Result<Component> Component::compile(std::string_view input, const EncodingCallback& encode,
                                     const PatternOptions& options) {
  if (input.size() > kMaxComponentPatternLength) {
    return err("pattern is longer than " + std::to_string(kMaxComponentPatternLength) + " bytes");
  }
  auto parts = parse_pattern_string(input, options, encode);
  if (!parts.ok()) return err(parts.error());
  for (const Part& part : parts.value()) {
    if (part.type == PartType::Regexp) {
      return err("regular-expression groups are not supported: \"(" + part.value + ")\"");
    }
  }
  const auto variable_parts = std::count_if(parts->begin(), parts->end(),
                                            [](const Part& part) { return !is_plain_text(part); });
  if (static_cast<size_t>(variable_parts) > kMaxVariableParts) {
    return err("pattern \"" + std::string(input) + "\" has more than " +
               std::to_string(kMaxVariableParts) + " wildcards and groups");
  }
  Component component;
  component.m_pattern_string = generate_pattern_string(parts.value(), options);
  // Percent-encoding can make the canonical text up to nine times longer;
  // bounding it too keeps every pattern string compilable again.
  if (component.m_pattern_string.size() > kMaxComponentPatternLength) {
    return err("pattern is longer than " + std::to_string(kMaxComponentPatternLength) +
               " bytes once canonicalised");
  }
  // These shapes give expressions that always compile, so deciding them
  // directly changes no error either.
  const bool all_plain_text = std::all_of(parts->begin(), parts->end(), is_plain_text);
  const Part* wildcard = all_plain_text ? nullptr : lone_full_wildcard(parts.value());
  if (all_plain_text || wildcard) {
    std::string* text = &component.m_head;
    for (const Part& part : parts.value()) {
      if (&part != wildcard) {
        *text += part.value;
        continue;
      }
      *text += part.prefix;
      text = &component.m_tail;
      *text += part.suffix;
      component.m_group_names = {part.name};
    }
    const bool has_text = !component.m_head.empty() || !component.m_tail.empty();
    if (options.ignore_case == IgnoreCase::No || !has_text) {
      component.m_matcher = wildcard ? Matcher::AroundAnyText : Matcher::FixedText;
      return component;
    }
    // Text that ignores case stays with ICU: its case folding lets text
    // outside ASCII match ASCII letters.
    component.m_head.clear();
    component.m_tail.clear();
    component.m_group_names.clear();
  }

  GeneratedRegexp generated = generate_regexp(parts.value(), options);
  uint32_t flags = 0;
  if (options.ignore_case == IgnoreCase::Yes) flags |= UREGEX_CASE_INSENSITIVE;
  UErrorCode status = U_ZERO_ERROR;
  UParseError parse_error{};
  std::shared_ptr<const icu::RegexPattern> regexp(
      icu::RegexPattern::compile(to_unicode(generated.regexp), flags, parse_error, status));
  if (U_FAILURE(status) || !regexp) {
    return err("pattern \"" + std::string(input) +
               "\" gives no valid regular expression: " + u_errorName(status));
  }
  component.m_matcher = Matcher::Regexp;
  component.m_regexp = std::move(regexp);
  component.m_group_names = std::move(generated.names);
  return component;
}

bool Component::test(std::string_view input) const {
  switch (m_matcher) {
    case Matcher::FixedText:
      return fixed_text_matches(input, m_head);
    case Matcher::AroundAnyText:
      return around_any_text_matches(input, m_head, m_tail, nullptr);
    case Matcher::Regexp:
      break;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = to_unicode(input);
  const auto matcher = bounded_matcher(*m_regexp, text, status);
  if (!matcher) return false;
  const bool matched = matcher->matches(status);
  return U_SUCCESS(status) && matched;
}

std::optional<ComponentMatch> Component::exec(std::string_view input) const {
  switch (m_matcher) {
    case Matcher::FixedText:
      if (!fixed_text_matches(input, m_head)) return std::nullopt;
      return ComponentMatch{std::string(input), {}};
    case Matcher::AroundAnyText: {
      std::string group;
      if (!around_any_text_matches(input, m_head, m_tail, &group)) return std::nullopt;
      ComponentMatch match;
      match.input = std::string(input);
      match.groups.emplace_back(m_group_names.front(), std::move(group));
      return match;
    }
    case Matcher::Regexp:
      break;
  }
  return exec_regexp(input);
}

std::optional<ComponentMatch> Component::exec_regexp(std::string_view input) const {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = to_unicode(input);
  const auto matcher = bounded_matcher(*m_regexp, text, status);
  if (!matcher) return std::nullopt;
  if (!matcher->matches(status) || U_FAILURE(status)) return std::nullopt;
  ComponentMatch match;
  match.input = std::string(input);
  for (size_t i = 0; i < m_group_names.size(); ++i) {
    const auto group = static_cast<int32_t>(i + 1);
    std::optional<std::string> value;
    if (matcher->start(group, status) >= 0 && U_SUCCESS(status)) {
      std::string utf8;
      matcher->group(group, status).toUTF8String(utf8);
      value = std::move(utf8);
    }
    match.groups.emplace_back(m_group_names[i], std::move(value));
  }
  return match;
}

bool protocol_matches_special_scheme(const Component& protocol) {
  static constexpr std::array<std::string_view, 6> kSchemes = {"ftp",   "file", "http",
                                                               "https", "ws",   "wss"};
  for (std::string_view scheme : kSchemes) {
    if (protocol.test(scheme)) return true;
  }
  return false;
}

}  // namespace base::url_pattern

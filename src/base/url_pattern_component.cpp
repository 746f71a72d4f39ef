#include "base/url_pattern_component.h"

#include <unicode/unistr.h>

#include <array>

namespace base::url_pattern {
namespace {

icu::UnicodeString to_unicode(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

}  // namespace

Result<Component> Component::compile(std::string_view input, const EncodingCallback& encode,
                                     const PatternOptions& options) {
  auto parts = parse_pattern_string(input, options, encode);
  if (!parts.ok()) return err(parts.error());
  for (const Part& part : parts.value()) {
    if (part.type == PartType::Regexp) {
      return err("regular-expression groups are not supported: \"(" + part.value + ")\"");
    }
  }
  const GeneratedRegexp generated = generate_regexp(parts.value(), options);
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
  Component component;
  component.m_pattern_string = generate_pattern_string(parts.value(), options);
  component.m_regexp = std::move(regexp);
  component.m_group_names = generated.names;
  return component;
}

bool Component::test(std::string_view input) const {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = to_unicode(input);
  std::unique_ptr<icu::RegexMatcher> matcher(m_regexp->matcher(text, status));
  if (U_FAILURE(status)) return false;
  const bool matched = matcher->matches(status);
  return U_SUCCESS(status) && matched;
}

std::optional<ComponentMatch> Component::exec(std::string_view input) const {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = to_unicode(input);
  std::unique_ptr<icu::RegexMatcher> matcher(m_regexp->matcher(text, status));
  if (U_FAILURE(status)) return std::nullopt;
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

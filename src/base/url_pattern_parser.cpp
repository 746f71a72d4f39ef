/*
 * Parses pattern text into a list of parts, and turns such a list into an ICU expression with its
 * group names or into normalised pattern text. PatternParser reads the strict tokens once: plain
 * text gathers in m_pending_fixed_value and is encoded and flushed as one part before the next
 * group, wildcard or the end, so parts keep the order of the text. Wildcards are stored by type
 * without their expression, so generate_regexp() and generate_pattern_string() rebuild it and need
 * the options the parts were parsed with.
 */
#include "base/url_pattern_parser.h"

#include <optional>

#include "base/code_points.h"
#include "base/url_pattern_name.h"
#include "base/url_pattern_tokenizer.h"

namespace base::url_pattern {

PatternOptions default_options() { return {}; }
PatternOptions hostname_options() { return {".", "", IgnoreCase::No}; }
// As both delimiter and prefix, "/" ends a segment wildcard and is also drawn into the group after
// it, so in "/a/:id?" the second "/" is optional together with the group.
PatternOptions pathname_options() { return {"/", "/", IgnoreCase::No}; }

std::string escape_pattern_string(std::string_view input) {
  std::string result;
  for (char c : input) {
    // Going byte by byte works for UTF-8, since the bytes of longer sequences never equal an ASCII
    // character.
    if (std::string_view("+*?:{}()\\").find(c) != std::string_view::npos) result += '\\';
    result += c;
  }
  return result;
}

std::string escape_regexp_string(std::string_view input) {
  std::string result;
  for (char c : input) {
    if (std::string_view(".+*?^${}()[]|/\\").find(c) != std::string_view::npos) result += '\\';
    result += c;
  }
  return result;
}

std::string segment_wildcard_regexp(const PatternOptions& options) {
  // With delimiter "/" this is "[^\/]+?": at least one character, as few as possible, none of them
  // "/". The parser compares written groups with this text, so it keeps JavaScript's form even
  // where ICU needs another.
  return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

namespace {

// The same class in ICU's syntax: "[^]" (any code point) is JavaScript only.
std::string icu_segment_wildcard_regexp(const PatternOptions& options) {
  if (options.delimiter.empty()) return "[\\x{0}-\\x{10FFFF}]+?";
  return segment_wildcard_regexp(options);
}

std::string modifier_text(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::None:
      return "";
    case PartModifier::Optional:
      return "?";
    case PartModifier::ZeroOrMore:
      return "*";
    case PartModifier::OneOrMore:
      return "+";
  }
  return "";
}

// https://urlpattern.spec.whatwg.org/#pattern-parser
class PatternParser {
 public:
  PatternParser(const PatternOptions& options, const EncodingCallback& encode)
      : m_encode(encode), m_segment_wildcard_regexp(segment_wildcard_regexp(options)) {
    m_prefix_code_point = options.prefix;
  }

  Result<std::vector<Part>> run(std::string_view input) {
    auto tokens = tokenize(decode_utf8(input), TokenizePolicy::Strict);
    if (!tokens.ok()) return err(tokens.error());
    m_tokens = std::move(tokens.value());
    while (m_index < m_tokens.size()) {
      // A Char is taken first because it may be the prefix of a group right after it; if no group
      // follows, it is used as plain text below.
      const Token* char_token = try_consume(TokenType::Char);
      const Token* name_token = try_consume(TokenType::Name);
      const Token* regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
      if (name_token || regexp_or_wildcard_token) {
        std::string prefix = char_token ? char_token->value : "";
        // Other text before a group stays plain: in a pathname, "/a:id" gives the text "/a" and a
        // group without prefix.
        if (!prefix.empty() && prefix != m_prefix_code_point) {
          m_pending_fixed_value += prefix;
          prefix.clear();
        }
        if (!maybe_add_part_from_pending_fixed_value()) return error();
        const Token* modifier_token = try_consume_modifier();
        if (!add_part(prefix, name_token, regexp_or_wildcard_token, "", modifier_token))
          return error();
        continue;
      }
      // An escaped character is not tried as a prefix, so "\/:id" keeps its "/" outside the group.
      const Token* fixed_token = char_token ? char_token : try_consume(TokenType::EscapedChar);
      if (fixed_token) {
        m_pending_fixed_value += fixed_token->value;
        continue;
      }
      if (try_consume(TokenType::Open)) {
        // In braces the text on either side may be anything, not just the prefix from the options.
        // A nested "{" fails at the check for the closing brace.
        const std::string prefix = consume_text();
        name_token = try_consume(TokenType::Name);
        regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
        const std::string suffix = consume_text();
        if (!try_consume(TokenType::Close)) return err("a \"{\" group is not closed");
        const Token* modifier_token = try_consume_modifier();
        if (!add_part(prefix, name_token, regexp_or_wildcard_token, suffix, modifier_token))
          return error();
        continue;
      }
      if (!maybe_add_part_from_pending_fixed_value()) return error();
      // A modifier after plain text, as in "a+", ends here as an error.
      if (!try_consume(TokenType::End))
        return err("unexpected \"" + m_tokens[m_index].value + "\" in pattern");
    }
    return std::move(m_parts);
  }

 private:
  const Token* try_consume(TokenType type) {
    // Reads m_tokens without a bounds check: the list has to close with an End token, which run()
    // consumes as its last step. On a mismatch m_index stays put, so callers can try one type
    // after another.
    if (m_tokens[m_index].type != type) return nullptr;
    return &m_tokens[m_index++];
  }

  const Token* try_consume_modifier() {
    const Token* token = try_consume(TokenType::OtherModifier);
    return token ? token : try_consume(TokenType::Asterisk);
  }

  const Token* try_consume_regexp_or_wildcard(const Token* name_token) {
    const Token* token = try_consume(TokenType::Regexp);
    // After a name, "*" is a modifier, so ":id*" leaves it for try_consume_modifier().
    if (!name_token && !token) token = try_consume(TokenType::Asterisk);
    return token;
  }

  std::string consume_text() {
    std::string result;
    while (true) {
      const Token* token = try_consume(TokenType::Char);
      if (!token) token = try_consume(TokenType::EscapedChar);
      if (!token) break;
      result += token->value;
    }
    return result;
  }

  bool maybe_add_part_from_pending_fixed_value() {
    if (m_pending_fixed_value.empty()) return true;
    auto encoded = m_encode(m_pending_fixed_value);
    if (!encoded.ok()) return fail(encoded.error());
    m_pending_fixed_value.clear();
    m_parts.push_back(
        Part{PartType::FixedText, std::move(encoded.value()), PartModifier::None, "", "", ""});
    return true;
  }

  // https://urlpattern.spec.whatwg.org/#add-a-part
  bool add_part(const std::string& prefix, const Token* name_token,
                const Token* regexp_or_wildcard_token, const std::string& suffix,
                const Token* modifier_token) {
    PartModifier modifier = PartModifier::None;
    if (modifier_token) {
      if (modifier_token->value == "?")
        modifier = PartModifier::Optional;
      else if (modifier_token->value == "*")
        modifier = PartModifier::ZeroOrMore;
      else if (modifier_token->value == "+")
        modifier = PartModifier::OneOrMore;
    }
    // Braces without a modifier add nothing: "a{b}c" becomes the single text "abc".
    if (!name_token && !regexp_or_wildcard_token && modifier == PartModifier::None) {
      m_pending_fixed_value += prefix;
      return true;
    }
    if (!maybe_add_part_from_pending_fixed_value()) return false;
    if (!name_token && !regexp_or_wildcard_token) {
      // A group of plain text with a modifier, such as "{abc}?".
      if (prefix.empty()) return true;
      // consume_text() stopped at the closing brace, so the whole text is in prefix and suffix is
      // empty.
      auto encoded = m_encode(prefix);
      if (!encoded.ok()) return fail(encoded.error());
      m_parts.push_back(
          Part{PartType::FixedText, std::move(encoded.value()), modifier, "", "", ""});
      return true;
    }
    std::string regexp_value;
    if (!regexp_or_wildcard_token)
      regexp_value = m_segment_wildcard_regexp;
    else if (regexp_or_wildcard_token->type == TokenType::Asterisk)
      regexp_value = kFullWildcardRegexp;
    else
      regexp_value = regexp_or_wildcard_token->value;
    PartType type = PartType::Regexp;
    // A group spelled out as a wildcard's expression becomes that wildcard, so "(.*)" and "*" give
    // the same part.
    if (regexp_value == m_segment_wildcard_regexp) {
      type = PartType::SegmentWildcard;
      regexp_value.clear();
    } else if (regexp_value == kFullWildcardRegexp) {
      type = PartType::FullWildcard;
      regexp_value.clear();
    }
    std::string name;
    if (name_token) {
      name = name_token->value;
    } else {
      name = std::to_string(m_next_numeric_name++);
    }
    // FixedText parts have an empty name, and generated names start with a digit, which no written
    // name can, so a clash takes two written names.
    for (const Part& part : m_parts) {
      if (part.name == name) return fail("duplicate group name \"" + name + "\"");
    }
    auto encoded_prefix = m_encode(prefix);
    if (!encoded_prefix.ok()) return fail(encoded_prefix.error());
    auto encoded_suffix = m_encode(suffix);
    if (!encoded_suffix.ok()) return fail(encoded_suffix.error());
    m_parts.push_back(Part{type, std::move(regexp_value), modifier, std::move(name),
                           std::move(encoded_prefix.value()), std::move(encoded_suffix.value())});
    return true;
  }

  bool fail(std::string message) {
    m_error = std::move(message);
    return false;
  }
  Error error() const { return err(m_error); }

  const EncodingCallback& m_encode;
  std::string m_segment_wildcard_regexp;
  std::string m_prefix_code_point;
  std::vector<Token> m_tokens;
  std::vector<Part> m_parts;
  std::string m_pending_fixed_value;
  size_t m_index = 0;
  size_t m_next_numeric_name = 0;
  std::string m_error;
};

std::optional<char32_t> first_code_point(std::string_view text) {
  const std::u32string points = decode_utf8(text);
  if (points.empty()) return std::nullopt;
  return points.front();
}

std::optional<char32_t> last_code_point(std::string_view text) {
  const std::u32string points = decode_utf8(text);
  if (points.empty()) return std::nullopt;
  return points.back();
}

bool starts_with_digit(const std::string& name) { return !name.empty() && is_ascii_digit(name[0]); }

}  // namespace

Result<std::vector<Part>> parse_pattern_string(std::string_view input,
                                               const PatternOptions& options,
                                               const EncodingCallback& encode) {
  return PatternParser(options, encode).run(input);
}

// https://urlpattern.spec.whatwg.org/#generate-a-regular-expression-and-name-list
// NOTE: no "^" and "$": the matcher matches the whole input instead, because
// ICU's "$" would also match before a final line terminator.
GeneratedRegexp generate_regexp(const std::vector<Part>& parts, const PatternOptions& options) {
  GeneratedRegexp result;
  std::string& out = result.regexp;
  for (const Part& part : parts) {
    if (part.type == PartType::FixedText) {
      if (part.modifier == PartModifier::None) {
        out += escape_regexp_string(part.value);
      } else {
        // The "(?:" group makes the modifier cover the whole text, not just its last character.
        out += "(?:" + escape_regexp_string(part.value) + ")" + modifier_text(part.modifier);
      }
      continue;
    }
    // Each part that gets a name here also gets one capturing group below, and the other groups
    // added are "(?:", so the names stand in capture order.
    result.names.push_back(part.name);
    std::string regexp_value = part.value;
    if (part.type == PartType::SegmentWildcard)
      regexp_value = icu_segment_wildcard_regexp(options);
    else if (part.type == PartType::FullWildcard)
      regexp_value = kFullWildcardRegexp;
    const bool single =
        part.modifier == PartModifier::None || part.modifier == PartModifier::Optional;
    if (part.prefix.empty() && part.suffix.empty()) {
      if (single) {
        // NOTE: JavaScript skips an optional group whose body matched
        // nothing, leaving it undefined; ICU keeps the empty capture. A body
        // that cannot match empty behaves the same in both.
        if (part.type == PartType::FullWildcard && part.modifier == PartModifier::Optional)
          regexp_value = ".+";
        out += "(" + regexp_value + ")" + modifier_text(part.modifier);
      } else {
        // The capture encloses the repetition; placed inside, it would keep just the last round.
        out += "((?:" + regexp_value + ")" + modifier_text(part.modifier) + ")";
      }
      continue;
    }
    const std::string prefix = escape_regexp_string(part.prefix);
    const std::string suffix = escape_regexp_string(part.suffix);
    // For "/:id?" this gives "(?:\/([^\/]+?))?", so the slash is matched only with the group and
    // stays out of the capture.
    if (single) {
      out +=
          "(?:" + prefix + "(" + regexp_value + ")" + suffix + ")" + modifier_text(part.modifier);
      continue;
    }
    // Repeated with a prefix or suffix: the separators sit between the
    // repetitions, and the group captures them all as one text.
    out += "(?:" + prefix + "((?:" + regexp_value + ")(?:" + suffix + prefix +
           "(?:" + regexp_value + "))*)" + suffix + ")";
    // For "/:p+" the text above is "(?:\/((?:[^\/]+?)(?:\/(?:[^\/]+?))*))", which matches "/a/b"
    // and captures "a/b". With "*" the whole becomes optional, so "/:p*" also matches empty input.
    if (part.modifier == PartModifier::ZeroOrMore) out += "?";
  }
  return result;
}

// https://urlpattern.spec.whatwg.org/#generate-a-pattern-string
std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options) {
  // Braces are added where, on parsing, a neighbour would be read as part of the group.
  std::string result;
  for (size_t index = 0; index < parts.size(); ++index) {
    const Part& part = parts[index];
    const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
    const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
    if (part.type == PartType::FixedText) {
      if (part.modifier == PartModifier::None) {
        result += escape_pattern_string(part.value);
      } else {
        result += "{" + escape_pattern_string(part.value) + "}" + modifier_text(part.modifier);
      }
      continue;
    }
    const bool custom_name = !starts_with_digit(part.name);
    // A suffix, or a prefix other than the one in the options, can be written in braces only.
    bool needs_grouping =
        !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
    if (!needs_grouping && custom_name && part.type == PartType::SegmentWildcard &&
        part.modifier == PartModifier::None && next && next->prefix.empty() &&
        next->suffix.empty()) {
      if (next->type == PartType::FixedText) {
        const auto c = first_code_point(next->value);
        // "{:a}b" keeps its braces, as ":ab" would be one longer name.
        if (c && is_valid_name_code_point(*c, false)) needs_grouping = true;
      } else if (starts_with_digit(next->name)) {
        // An unnamed group is written as "(...)" or "*", which directly after ":a" would become
        // its expression or its modifier.
        needs_grouping = true;
      }
    }
    if (!needs_grouping && part.prefix.empty() && previous &&
        previous->type == PartType::FixedText) {
      const auto c = last_code_point(previous->value);
      // "/{:id}" keeps its braces, as "/:id" would take the "/" as its prefix. An empty prefix in
      // the options equals no code point, so it adds no braces.
      if (c && encode_utf8(std::u32string(1, *c)) == options.prefix) needs_grouping = true;
    }
    if (needs_grouping) result += "{";
    result += escape_pattern_string(part.prefix);
    if (custom_name) result += ":" + part.name;
    if (part.type == PartType::Regexp) {
      result += "(" + part.value + ")";
    } else if (part.type == PartType::SegmentWildcard && !custom_name) {
      // An unnamed segment wildcard has no short form; add_part() turns this expression back into
      // the wildcard.
      result += "(" + segment_wildcard_regexp(options) + ")";
    } else if (part.type == PartType::FullWildcard) {
      // A bare "*" after a group without modifier would be read as that group's modifier, so
      // "{:a}(.*)" has it written out in full. At the start, after plain text or inside braces "*"
      // is enough.
      if (!custom_name &&
          (!previous || previous->type == PartType::FixedText ||
           previous->modifier != PartModifier::None || needs_grouping || !part.prefix.empty())) {
        result += "*";
      } else {
        result += "(" + std::string(kFullWildcardRegexp) + ")";
      }
    }
    if (part.type == PartType::SegmentWildcard && custom_name && !part.suffix.empty()) {
      const auto c = first_code_point(part.suffix);
      // In "{:a\b}" the backslash ends the name; without it the name would be "ab".
      if (c && is_valid_name_code_point(*c, false)) result += "\\";
    }
    result += escape_pattern_string(part.suffix);
    if (needs_grouping) result += "}";
    result += modifier_text(part.modifier);
  }
  return result;
}

}  // namespace base::url_pattern

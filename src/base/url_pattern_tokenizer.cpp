/*
 * Splits a pattern into tokens with one left-to-right scan over code points. run() looks at the
 * character at m_index and either emits a one-character token or hands over to name() or regexp(),
 * which scan ahead on m_next_index. m_index stays on the token's first character until add_token()
 * moves it, so a failed scan can still report or re-read from there. Malformed syntax goes through
 * tokenizing_error(), where the policy decides between stopping and carrying on.
 */
#include "base/url_pattern_tokenizer.h"

#include <optional>

#include "base/code_points.h"
#include "base/url_pattern_name.h"

namespace base::url_pattern {
namespace {

bool is_ascii(char32_t c) { return c < 0x80; }

// https://urlpattern.spec.whatwg.org/#tokenizer
class Tokenizer {
 public:
  Tokenizer(std::u32string_view input, TokenizePolicy policy) : m_input(input), m_policy(policy) {}

  Result<std::vector<Token>> run() {
    // Every branch either returns an error or adds a token that moves m_index forward by at least
    // one; a new branch must do the same or the loop won't end.
    while (m_index < m_input.size()) {
      seek_and_get_next_code_point(m_index);
      if (m_code_point == U'*') {
        add_token_with_default_position_and_length(TokenType::Asterisk);
      } else if (m_code_point == U'+' || m_code_point == U'?') {
        add_token_with_default_position_and_length(TokenType::OtherModifier);
      } else if (m_code_point == U'\\') {
        // A backslash in last place has nothing to escape. The lenient policy turns it into an
        // InvalidChar token and the loop then ends.
        if (m_index == m_input.size() - 1) {
          if (!tokenizing_error(m_next_index, m_index)) return error();
          continue;
        }
        // The token starts at the backslash but its value starts one later: for "\*" at 0, the
        // value is taken from 1 and scanning resumes at 2.
        const size_t escaped_index = m_next_index;
        get_next_code_point();
        add_token_with_default_length(TokenType::EscapedChar, m_next_index, escaped_index);
      } else if (m_code_point == U'{') {
        add_token_with_default_position_and_length(TokenType::Open);
      } else if (m_code_point == U'}') {
        add_token_with_default_position_and_length(TokenType::Close);
      } else if (m_code_point == U':') {
        if (!name()) return error();
      } else if (m_code_point == U'(') {
        if (!regexp()) return error();
      } else {
        add_token_with_default_position_and_length(TokenType::Char);
      }
    }
    // Added with zero length, so empty input yields just this token.
    add_token_with_default_length(TokenType::End, m_index, m_index);
    return std::move(m_tokens);
  }

 private:
  // Returns false when the strict policy makes the error fatal.
  bool name() {
    // Marks the end of the accepted name, separately from m_next_index, which has already passed
    // the character that ended it. For ":id/" the scan reads "/" but name_position stays 3, so the
    // value is "id" and "/" is tokenized next.
    size_t name_position = m_next_index;
    const size_t name_start = name_position;
    while (name_position < m_input.size()) {
      seek_and_get_next_code_point(name_position);
      if (!is_valid_name_code_point(m_code_point, name_position == name_start)) break;
      name_position = m_next_index;
    }
    if (name_position <= name_start) return tokenizing_error(name_start, m_index);
    add_token_with_default_length(TokenType::Name, name_position, name_start);
    return true;
  }

  // Reads a group up to its matching parenthesis. On failure under the lenient policy only the
  // opening "(" becomes InvalidChar, and the text after it is tokenized again as ordinary pattern
  // syntax.
  bool regexp() {
    size_t depth = 1;
    size_t regexp_position = m_next_index;
    const size_t regexp_start = regexp_position;
    while (regexp_position < m_input.size()) {
      seek_and_get_next_code_point(regexp_position);
      if (!is_ascii(m_code_point)) return tokenizing_error(regexp_start, m_index);
      if (regexp_position == regexp_start && m_code_point == U'?') {
        return tokenizing_error(regexp_start, m_index);
      }
      // An escaped character is consumed here as a pair, so "\)" doesn't close the group and "\("
      // doesn't raise the depth.
      if (m_code_point == U'\\') {
        if (regexp_position == m_input.size() - 1) return tokenizing_error(regexp_start, m_index);
        get_next_code_point();
        if (!is_ascii(m_code_point)) return tokenizing_error(regexp_start, m_index);
        regexp_position = m_next_index;
        continue;
      }
      if (m_code_point == U')') {
        --depth;
        if (depth == 0) {
          regexp_position = m_next_index;
          break;
        }
      } else if (m_code_point == U'(') {
        ++depth;
        if (regexp_position == m_input.size() - 1) return tokenizing_error(regexp_start, m_index);
        // Peeks at the character after "(" and then steps back, so the loop still visits the "?"
        // itself.
        const size_t temporary_position = m_next_index;
        get_next_code_point();
        // Only non-capturing and lookaround groups may nest.
        if (m_code_point != U'?') return tokenizing_error(regexp_start, m_index);
        m_next_index = temporary_position;
      }
      regexp_position = m_next_index;
    }
    if (depth != 0) return tokenizing_error(regexp_start, m_index);
    // regexp_position is just past the closing parenthesis, hence the extra one: "(ab)" at 0 gives
    // 4 - 1 - 1 = 2.
    const size_t regexp_length = regexp_position - regexp_start - 1;
    if (regexp_length == 0) return tokenizing_error(regexp_start, m_index);
    add_token(TokenType::Regexp, regexp_position, regexp_start, regexp_length);
    return true;
  }

  // Precondition: m_next_index is below the input size. Callers establish this before each call.
  void get_next_code_point() {
    m_code_point = m_input[m_next_index];
    ++m_next_index;
  }

  void seek_and_get_next_code_point(size_t index) {
    m_next_index = index;
    get_next_code_point();
  }

  // Records m_index as the token's offset before moving it, so the order of the two statements
  // matters.
  void add_token(TokenType type, size_t next_position, size_t value_position, size_t value_length) {
    m_tokens.push_back(
        Token{type, m_index, encode_utf8(m_input.substr(value_position, value_length))});
    m_index = next_position;
  }

  void add_token_with_default_length(TokenType type, size_t next_position, size_t value_position) {
    add_token(type, next_position, value_position, next_position - value_position);
  }

  void add_token_with_default_position_and_length(TokenType type) {
    add_token_with_default_length(type, m_next_index, m_index);
  }

  // https://urlpattern.spec.whatwg.org/#process-a-tokenizing-error
  bool tokenizing_error(size_t next_position, size_t value_position) {
    // Callers pass their opening character as value_position, so "a(" is reported at position 1,
    // not where the scan gave up.
    if (m_policy == TokenizePolicy::Strict) {
      m_error = "invalid pattern syntax at position " + std::to_string(value_position);
      return false;
    }
    add_token_with_default_length(TokenType::InvalidChar, next_position, value_position);
    return true;
  }

  Error error() const { return err(m_error); }

  std::u32string_view m_input;
  TokenizePolicy m_policy;
  std::vector<Token> m_tokens;
  size_t m_index = 0;
  size_t m_next_index = 0;
  char32_t m_code_point = 0;
  std::string m_error;
};

}  // namespace

Result<std::vector<Token>> tokenize(std::u32string_view input, TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

}  // namespace base::url_pattern

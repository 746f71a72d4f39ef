#pragma once

// The pattern syntax's tokenizer: splits a pattern string into tokens
// (https://urlpattern.spec.whatwg.org/#tokenizing).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace base::url_pattern {

enum class TokenType {
  Open,    // "{"
  Close,   // "}"
  Regexp,  // "(...)", value without the parentheses
  Name,    // ":name", value without the colon
  Char,
  EscapedChar,    // "\x", value without the backslash
  OtherModifier,  // "?" or "+"
  Asterisk,
  End,
  InvalidChar,  // lenient policy only
};

struct Token {
  TokenType type = TokenType::InvalidChar;
  size_t index = 0;   // code-point offset of the token in the input
  std::string value;  // UTF-8
};

enum class TokenizePolicy { Strict, Lenient };

// Returns the tokens, always ending with an End token. Under the strict
// policy a malformed escape, name or regexp group is an error naming its
// position; under the lenient policy it becomes an InvalidChar token.
Result<std::vector<Token>> tokenize(std::u32string_view input, TokenizePolicy policy);

}  // namespace base::url_pattern

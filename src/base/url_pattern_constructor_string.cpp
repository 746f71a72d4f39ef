/*
 * Cuts a constructor string into component texts with a state machine over its lenient tokens.
 * run() walks the tokens, step() asks whether the current one ends the present state, and
 * change_state() stores the text from m_component_start up to that token before moving on. Where
 * the meaning of a stretch depends on a later delimiter, the parser looks ahead, rewinds to
 * m_component_start and reads the stretch again under the settled state. The protocol is compiled
 * on the way, because a special scheme changes how the rest is read.
 */
#include "base/url_pattern_constructor_string.h"

#include <string>
#include <vector>

#include "base/code_points.h"
#include "base/url_pattern_canonicalize.h"
#include "base/url_pattern_component.h"
#include "base/url_pattern_name.h"
#include "base/url_pattern_tokenizer.h"

namespace base::url_pattern {
namespace {

enum class State {
  Init,
  Protocol,
  Authority,
  Username,
  Password,
  Hostname,
  Port,
  Pathname,
  Search,
  Hash,
  Done
};

// https://urlpattern.spec.whatwg.org/#constructor-string-parser
class ConstructorStringParser {
 public:
  // Token indexes are used as offsets into m_input, so both have to count code points, not UTF-8
  // bytes.
  explicit ConstructorStringParser(std::string_view input) : m_input(decode_utf8(input)) {}

  Result<ConstructorString> run() {
    auto tokens = tokenize(m_input, TokenizePolicy::Lenient);
    if (!tokens.ok()) return err(tokens.error());
    m_tokens = std::move(tokens.value());
    while (m_token_index < m_tokens.size()) {
      // Set anew for each token; change_state() and rewind() put 0 here because they have already
      // placed m_token_index.
      m_token_increment = 1;
      if (m_tokens[m_token_index].type == TokenType::End) {
        if (m_state == State::Init) {
          // No protocol: the whole string is a relative pattern.
          rewind();
          // A leading "#" or "?" is skipped as a delimiter, while a path keeps its first
          // character: "?q" gives search "q" and "a/b" gives pathname "a/b".
          if (is_hash_prefix())
            change_state(State::Hash, 1);
          else if (is_search_prefix())
            change_state(State::Search, 1);
          else
            change_state(State::Pathname, 0);
          m_token_index += m_token_increment;
          continue;
        }
        if (m_state == State::Authority) {
          rewind_and_set_state(State::Hostname);
          m_token_index += m_token_increment;
          continue;
        }
        // Stores the last component; Done fills no gaps, so what the string did not reach stays
        // absent.
        change_state(State::Done, 0);
        break;
      }
      // Delimiters inside "{...}" belong to the group and do not get to step(): in "/a{#b}c" the
      // "#" does not start a hash.
      if (is_group_open()) {
        ++m_group_depth;
        m_token_index += m_token_increment;
        continue;
      }
      if (m_group_depth > 0) {
        if (is_group_close()) {
          --m_group_depth;
        } else {
          m_token_index += m_token_increment;
          continue;
        }
      }
      if (!step()) return err(m_error);
      m_token_index += m_token_increment;
    }
    // A hostname without a port stands for the scheme's default port, written as an empty port and
    // not left to the caller's defaults.
    if (m_result.hostname && !m_result.port) m_result.port = "";
    return ConstructorString{std::move(m_result), std::move(m_protocol)};
  }

 private:
  bool step() {
    switch (m_state) {
      case State::Init:
        if (is_protocol_suffix()) rewind_and_set_state(State::Protocol);
        break;
      case State::Protocol:
        if (is_protocol_suffix()) {
          // Has to run before change_state(), which moves m_component_start and m_token_index past
          // the protocol text compiled here.
          if (!compute_protocol_matches_special_scheme()) return false;
          State next = State::Pathname;
          size_t skip = 1;
          if (next_is_authority_slashes()) {
            next = State::Authority;
            // Passes ":", "/" and "/"; the skip of 1 passes ":" alone, so "data:*" goes on to
            // Pathname with "*".
            skip = 3;
          } else if (m_protocol_matches_special_scheme) {
            next = State::Authority;
          }
          change_state(next, skip);
        }
        break;
      case State::Authority:
        if (is_identity_terminator())
          rewind_and_set_state(State::Username);
        else if (is_pathname_start() || is_search_prefix() || is_hash_prefix())
          rewind_and_set_state(State::Hostname);
        break;
      case State::Username:
        if (is_password_prefix())
          change_state(State::Password, 1);
        else if (is_identity_terminator())
          change_state(State::Hostname, 1);
        break;
      case State::Password:
        if (is_identity_terminator()) change_state(State::Hostname, 1);
        break;
      case State::Hostname:
        // Colons within brackets are part of an IPv6 address: in "[::1]:80" the depth is back at 0
        // by the last ":", so the hostname is "[::1]" and the port "80".
        if (is_ipv6_open())
          ++m_hostname_ipv6_bracket_depth;
        else if (is_ipv6_close())
          --m_hostname_ipv6_bracket_depth;
        else if (is_port_prefix() && m_hostname_ipv6_bracket_depth == 0)
          change_state(State::Port, 1);
        else if (is_pathname_start())
          change_state(State::Pathname, 0);
        else if (is_search_prefix())
          change_state(State::Search, 1);
        else if (is_hash_prefix())
          change_state(State::Hash, 1);
        break;
      case State::Port:
        // "/" is not skipped, since it is the first character of the pathname; "?" and "#" are not
        // part of the value they introduce.
        if (is_pathname_start())
          change_state(State::Pathname, 0);
        else if (is_search_prefix())
          change_state(State::Search, 1);
        else if (is_hash_prefix())
          change_state(State::Hash, 1);
        break;
      case State::Pathname:
        if (is_search_prefix())
          change_state(State::Search, 1);
        else if (is_hash_prefix())
          change_state(State::Hash, 1);
        break;
      case State::Search:
        if (is_hash_prefix()) change_state(State::Hash, 1);
        break;
      // A hash runs to the end, so a further "#" is part of its text.
      case State::Hash:
      case State::Done:
        break;
    }
    return true;
  }

  static bool is_one_of(State state, std::initializer_list<State> states) {
    for (State s : states) {
      if (s == state) return true;
    }
    return false;
  }

  std::optional<std::string>* field(State state) {
    switch (state) {
      case State::Protocol:
        return &m_result.protocol;
      case State::Username:
        return &m_result.username;
      case State::Password:
        return &m_result.password;
      case State::Hostname:
        return &m_result.hostname;
      case State::Port:
        return &m_result.port;
      case State::Pathname:
        return &m_result.pathname;
      case State::Search:
        return &m_result.search;
      case State::Hash:
        return &m_result.hash;
      case State::Init:
      case State::Authority:
      case State::Done:
        break;
    }
    return nullptr;
  }

  // https://urlpattern.spec.whatwg.org/#change-state
  void change_state(State new_state, size_t skip) {
    if (auto* target = field(m_state)) *target = make_component_string();
    if (m_state != State::Init && new_state != State::Done) {
      // Components between the last one written and the next one are empty,
      // not wildcards: "https://a.com?q" has an empty path, not "*".
      using enum State;
      // For "data:*" the jump from Protocol to Pathname sets the hostname to "", and run() then
      // sets the port to "" as well.
      if (is_one_of(m_state, {Protocol, Authority, Username, Password}) &&
          is_one_of(new_state, {Port, Pathname, Search, Hash}) && !m_result.hostname) {
        m_result.hostname = "";
      }
      if (is_one_of(m_state, {Protocol, Authority, Username, Password, Hostname, Port}) &&
          is_one_of(new_state, {Search, Hash}) && !m_result.pathname) {
        m_result.pathname = m_protocol_matches_special_scheme ? "/" : "";
      }
      if (is_one_of(m_state, {Protocol, Authority, Username, Password, Hostname, Port, Pathname}) &&
          new_state == Hash && !m_result.search) {
        m_result.search = "";
      }
    }
    m_state = new_state;
    m_token_index += skip;
    m_component_start = m_token_index;
    m_token_increment = 0;
  }

  void rewind() {
    m_token_index = m_component_start;
    m_token_increment = 0;
  }

  // Stores no component and leaves m_component_start alone, unlike change_state(): the same tokens
  // are about to be read again.
  void rewind_and_set_state(State state) {
    rewind();
    m_state = state;
  }

  // Looking ahead past the end gives the last token, so next_is_authority_slashes() needs no
  // bounds check of its own.
  const Token& safe_token(size_t index) const {
    if (index < m_tokens.size()) return m_tokens[index];
    return m_tokens.back();
  }

  bool is_non_special_pattern_char(size_t index, std::string_view value) const {
    const Token& token = safe_token(index);
    if (token.value != value) return false;
    return token.type == TokenType::Char || token.type == TokenType::EscapedChar ||
           token.type == TokenType::InvalidChar;
  }

  bool is_protocol_suffix() const { return is_non_special_pattern_char(m_token_index, ":"); }
  bool next_is_authority_slashes() const {
    return is_non_special_pattern_char(m_token_index + 1, "/") &&
           is_non_special_pattern_char(m_token_index + 2, "/");
  }
  bool is_identity_terminator() const { return is_non_special_pattern_char(m_token_index, "@"); }
  bool is_password_prefix() const { return is_non_special_pattern_char(m_token_index, ":"); }
  bool is_port_prefix() const { return is_non_special_pattern_char(m_token_index, ":"); }
  bool is_pathname_start() const { return is_non_special_pattern_char(m_token_index, "/"); }
  bool is_hash_prefix() const { return is_non_special_pattern_char(m_token_index, "#"); }
  bool is_ipv6_open() const { return is_non_special_pattern_char(m_token_index, "["); }
  bool is_ipv6_close() const { return is_non_special_pattern_char(m_token_index, "]"); }
  bool is_group_open() const { return m_tokens[m_token_index].type == TokenType::Open; }
  bool is_group_close() const { return m_tokens[m_token_index].type == TokenType::Close; }

  // A "?" right after a group, name or wildcard is that part's modifier.
  bool is_search_prefix() const {
    if (is_non_special_pattern_char(m_token_index, "?")) return true;
    if (m_tokens[m_token_index].value != "?") return false;
    if (m_token_index == 0) return true;
    // In "/a?b" the token before "?" is the Char "a", so a search starts; in "/:id?" it is a Name,
    // so the path goes on.
    const TokenType previous = safe_token(m_token_index - 1).type;
    return previous != TokenType::Name && previous != TokenType::Regexp &&
           previous != TokenType::Close && previous != TokenType::Asterisk;
  }

  std::string make_component_string() const {
    const size_t start = safe_token(m_component_start).index;
    const size_t end = m_tokens[m_token_index].index;
    return encode_utf8(std::u32string_view(m_input).substr(start, end - start));
  }

  bool compute_protocol_matches_special_scheme() {
    auto protocol =
        Component::compile(make_component_string(), canonicalize_protocol, default_options());
    if (!protocol.ok()) {
      m_error = protocol.error();
      return false;
    }
    // Read before the component is moved into m_protocol below.
    const bool special = protocol_matches_special_scheme(protocol.value());
    if (special) m_protocol_matches_special_scheme = true;
    m_protocol = CompiledProtocol{std::move(protocol.value()), special};
    return true;
  }

  std::u32string m_input;
  std::vector<Token> m_tokens;
  UrlPatternInit m_result;
  std::optional<CompiledProtocol> m_protocol;
  size_t m_component_start = 0;
  size_t m_token_index = 0;
  size_t m_token_increment = 1;
  size_t m_group_depth = 0;
  int m_hostname_ipv6_bracket_depth = 0;
  bool m_protocol_matches_special_scheme = false;
  State m_state = State::Init;
  std::string m_error;
};

}  // namespace

Result<ConstructorString> split_constructor_string(std::string_view input) {
  // Room for every component at its longest, and no more to tokenise.
  constexpr size_t kMaxLength = 8 * kMaxComponentPatternLength;
  if (input.size() > kMaxLength) {
    return err("pattern is longer than " + std::to_string(kMaxLength) + " bytes");
  }
  return ConstructorStringParser(input).run();
}

Result<UrlPatternInit> parse_constructor_string(std::string_view input) {
  auto split = split_constructor_string(input);
  if (!split.ok()) return err(split.error());
  return std::move(split.value().init);
}

}  // namespace base::url_pattern

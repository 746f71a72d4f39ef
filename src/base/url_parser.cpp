// The basic URL parser, step by step as the URL Standard writes it.
// https://url.spec.whatwg.org/#concept-basic-url-parser

#include <cstddef>
#include <string>
#include <string_view>

#include "base/code_points.h"
#include "base/host.h"
#include "base/percent_encode.h"
#include "base/url.h"

namespace base {
namespace {

using State = UrlState;

// The standard's EOF code point: past the end of the input, or before its
// start while the pointer is rewound.
constexpr char32_t kEof = 0xFFFFFFFF;

bool is_c0_control_or_space(char32_t c) { return c <= 0x20; }
bool is_ascii_tab_or_newline(char32_t c) { return c == 0x09 || c == 0x0A || c == 0x0D; }

// https://url.spec.whatwg.org/#windows-drive-letter
bool is_windows_drive_letter(std::u32string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == U':' || s[1] == U'|');
}

// https://url.spec.whatwg.org/#normalized-windows-drive-letter
bool is_normalized_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

// https://url.spec.whatwg.org/#start-with-a-windows-drive-letter
bool starts_with_windows_drive_letter(std::u32string_view s) {
  // 1. Its length is greater than or equal to 2.
  // 2. Its first two code points are a Windows drive letter.
  // 3. Its length is 2 or its third code point is U+002F (/), U+005C (\),
  //    U+003F (?), or U+0023 (#).
  return s.size() >= 2 && is_windows_drive_letter(s.substr(0, 2)) &&
         (s.size() == 2 || s[2] == U'/' || s[2] == U'\\' || s[2] == U'?' || s[2] == U'#');
}

bool equals_ascii_case_insensitive(std::u32string_view s, std::string_view lower) {
  if (s.size() != lower.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (ascii_lower(s[i]) != static_cast<unsigned char>(lower[i])) return false;
  }
  return true;
}

// https://url.spec.whatwg.org/#single-dot-path-segment
bool is_single_dot_segment(std::u32string_view s) {
  return s == U"." || equals_ascii_case_insensitive(s, "%2e");
}

// https://url.spec.whatwg.org/#double-dot-path-segment
bool is_double_dot_segment(std::u32string_view s) {
  return s == U".." || equals_ascii_case_insensitive(s, ".%2e") ||
         equals_ascii_case_insensitive(s, "%2e.") || equals_ascii_case_insensitive(s, "%2e%2e");
}

// https://url.spec.whatwg.org/#shorten-a-urls-path
void shorten_path(Url& url) {
  // 1. Assert: url does not have an opaque path.
  // 2. Let path be url's path.
  // 3. If url's scheme is "file", path's size is 1, and path[0] is a
  //    normalized Windows drive letter, then return.
  if (url.scheme == "file" && url.path.size() == 1 &&
      is_normalized_windows_drive_letter(url.path[0])) {
    return;
  }
  // 4. Remove path's last item, if any.
  if (!url.path.empty()) url.path.pop_back();
}

void append_percent_encoded(std::u32string& buffer, char32_t c, PercentEncodeSet set) {
  std::string encoded;
  append_percent_encoded(encoded, c, set);
  buffer += decode_utf8(encoded);
}

void copy_authority(Url& url, const Url& base) {
  url.username = base.username;
  url.password = base.password;
  url.host = base.host;
  url.port = base.port;
}

std::string& opaque_path_text(Url& url) {
  if (url.path.empty()) url.path.emplace_back();
  return url.path[0];
}

// Runs the state machine on `input`, which the caller has already trimmed
// when no URL was given. Returns false on failure, with `failure` naming the
// validation error that caused it.
bool run_basic_url_parser(std::u32string_view raw_input, const Url* base, Url& url,
                          std::optional<State> state_override, std::string& failure) {
  auto fail = [&failure](std::string why) {
    failure = std::move(why);
    return false;
  };
  // Failures that only a state override reaches: the setters ignore them.
  auto refuse_override = [&fail] { return fail("state-override-refused"); };
  // 2. If input contains any ASCII tab or newline, invalid-URL-unit
  //    validation error.
  // 3. Remove all ASCII tab or newline from input.
  std::u32string input;
  input.reserve(raw_input.size());
  for (char32_t c : raw_input) {
    if (!is_ascii_tab_or_newline(c)) input += c;
  }
  // 4. Let state be state override if given, or scheme start state otherwise.
  State state = state_override.value_or(State::SchemeStart);
  // 5. Set encoding to the result of getting an output encoding from encoding.
  // NOTE: the encoding is always UTF-8 here; no caller parses with a legacy
  // document encoding.
  // 6. Let buffer be the empty string.
  std::u32string buffer;
  // 7. Let atSignSeen, insideBrackets, and passwordTokenSeen be false.
  bool at_sign_seen = false;
  bool inside_brackets = false;
  bool password_token_seen = false;
  // 8. Let pointer be a pointer for input.
  const std::ptrdiff_t length = static_cast<std::ptrdiff_t>(input.size());
  std::ptrdiff_t pointer = 0;
  auto code_point_at = [&](std::ptrdiff_t i) {
    return i >= 0 && i < length ? input[static_cast<size_t>(i)] : kEof;
  };
  auto remaining_starts_with = [&](char32_t first) {
    return code_point_at(pointer + 1) == first;
  };
  // 9. Keep running the following state machine by switching on state. If
  //    after a run pointer points to the EOF code point, go to the next step.
  //    Otherwise, increase pointer by 1 and continue with the state machine.
  while (true) {
    const char32_t c = code_point_at(pointer);
    switch (state) {
      // https://url.spec.whatwg.org/#scheme-start-state
      case State::SchemeStart:
        // 1. If c is an ASCII alpha, append c, lowercased, to buffer, and set
        //    state to scheme state.
        if (is_ascii_alpha(c)) {
          buffer += ascii_lower(c);
          state = State::Scheme;
        // 2. Otherwise, if state override is not given, set state to no
        //    scheme state and decrease pointer by 1.
        } else if (!state_override) {
          state = State::NoScheme;
          --pointer;
        // 3. Otherwise, return failure.
        } else {
          return refuse_override();
        }
        break;

      // https://url.spec.whatwg.org/#scheme-state
      case State::Scheme:
        // 1. If c is an ASCII alphanumeric, U+002B (+), U+002D (-), or
        //    U+002E (.), append c, lowercased, to buffer.
        if (is_ascii_alphanumeric(c) || c == U'+' || c == U'-' || c == U'.') {
          buffer += ascii_lower(c);
        // 2. Otherwise, if c is U+003A (:), then:
        } else if (c == U':') {
          const std::string new_scheme = encode_utf8(buffer);
          // 2.1. If state override is given, then:
          if (state_override) {
            // 2.1.1. If url's scheme is a special scheme and buffer is not a
            //        special scheme, then return.
            if (url.is_special() && !is_special_scheme(new_scheme)) return true;
            // 2.1.2. If url's scheme is not a special scheme and buffer is a
            //        special scheme, then return.
            if (!url.is_special() && is_special_scheme(new_scheme)) return true;
            // 2.1.3. If url includes credentials or has a non-null port, and
            //        buffer is "file", then return.
            if ((url.includes_credentials() || url.port) && new_scheme == "file") return true;
            // 2.1.4. If url's scheme is "file" and its host is an empty host,
            //        then return.
            if (url.scheme == "file" && url.host && url.host->empty()) return true;
          }
          // 2.2. Set url's scheme to buffer.
          url.scheme = new_scheme;
          // 2.3. If state override is given, then: if url's port is url's
          //      scheme's default port, then set url's port to null; return.
          if (state_override) {
            if (url.port && url.port == default_port(url.scheme)) url.port.reset();
            return true;
          }
          // 2.4. Set buffer to the empty string.
          buffer.clear();
          // 2.5. If url's scheme is "file", then: if remaining does not start
          //      with "//", special-scheme-missing-following-solidus
          //      validation error; set state to file state.
          if (url.scheme == "file") {
            state = State::File;
          // 2.6. Otherwise, if url is special, base is non-null, and base's
          //      scheme is url's scheme: assert base is special; set state to
          //      special relative or authority state.
          } else if (url.is_special() && base && base->scheme == url.scheme) {
            state = State::SpecialRelativeOrAuthority;
          // 2.7. Otherwise, if url is special, set state to special authority
          //      slashes state.
          } else if (url.is_special()) {
            state = State::SpecialAuthoritySlashes;
          // 2.8. Otherwise, if remaining starts with an U+002F (/), set state
          //      to path or authority state and increase pointer by 1.
          } else if (remaining_starts_with(U'/')) {
            state = State::PathOrAuthority;
            ++pointer;
          // 2.9. Otherwise, set url's path to the empty string and set state
          //      to opaque path state.
          } else {
            url.path = {""};
            url.opaque_path = true;
            state = State::OpaquePath;
          }
        // 3. Otherwise, if state override is not given, set buffer to the
        //    empty string, state to no scheme state, and start over (from the
        //    first code point in input).
        } else if (!state_override) {
          buffer.clear();
          state = State::NoScheme;
          pointer = -1;
        // 4. Otherwise, return failure.
        } else {
          return refuse_override();
        }
        break;

      // https://url.spec.whatwg.org/#no-scheme-state
      case State::NoScheme:
        // 1. If base is null, or base has an opaque path and c is not U+0023
        //    (#), missing-scheme-non-relative-URL validation error, return
        //    failure.
        if (!base || (base->opaque_path && c != U'#')) return fail("missing-scheme-non-relative-URL");
        // 2. Otherwise, if base has an opaque path and c is U+0023 (#), set
        //    url's scheme to base's scheme, url's path to base's path, url's
        //    query to base's query, url's fragment to the empty string, and
        //    set state to fragment state.
        if (base->opaque_path && c == U'#') {
          url.scheme = base->scheme;
          url.path = base->path;
          url.opaque_path = true;
          url.query = base->query;
          url.fragment = "";
          state = State::Fragment;
        // 3. Otherwise, if base's scheme is not "file", set state to relative
        //    state and decrease pointer by 1.
        } else if (base->scheme != "file") {
          state = State::Relative;
          --pointer;
        // 4. Otherwise, set state to file state and decrease pointer by 1.
        } else {
          state = State::File;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#special-relative-or-authority-state
      case State::SpecialRelativeOrAuthority:
        // 1. If c is U+002F (/) and remaining starts with U+002F (/), then
        //    set state to special authority ignore slashes state and increase
        //    pointer by 1.
        if (c == U'/' && remaining_starts_with(U'/')) {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++pointer;
        // 2. Otherwise, special-scheme-missing-following-solidus validation
        //    error, set state to relative state and decrease pointer by 1.
        } else {
          state = State::Relative;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#path-or-authority-state
      case State::PathOrAuthority:
        // 1. If c is U+002F (/), then set state to authority state.
        if (c == U'/') {
          state = State::Authority;
        // 2. Otherwise, set state to path state, and decrease pointer by 1.
        } else {
          state = State::Path;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#relative-state
      case State::Relative:
        // 1. Assert: base's scheme is not "file".
        // 2. Set url's scheme to base's scheme.
        url.scheme = base->scheme;
        // 3. If c is U+002F (/), then set state to relative slash state.
        if (c == U'/') {
          state = State::RelativeSlash;
        // 4. Otherwise, if url is special and c is U+005C (\),
        //    invalid-reverse-solidus validation error, set state to relative
        //    slash state.
        } else if (url.is_special() && c == U'\\') {
          state = State::RelativeSlash;
        // 5. Otherwise:
        } else {
          // 5.1. Set url's username to base's username, url's password to
          //      base's password, url's host to base's host, url's port to
          //      base's port, url's path to a clone of base's path, and url's
          //      query to base's query.
          copy_authority(url, *base);
          url.path = base->path;
          url.query = base->query;
          // 5.2. If c is U+003F (?), then set url's query to the empty
          //      string, and state to query state.
          if (c == U'?') {
            url.query = "";
            state = State::Query;
          // 5.3. Otherwise, if c is U+0023 (#), set url's fragment to the
          //      empty string and state to fragment state.
          } else if (c == U'#') {
            url.fragment = "";
            state = State::Fragment;
          // 5.4. Otherwise, if c is not the EOF code point: set url's query
          //      to null; shorten url's path; set state to path state and
          //      decrease pointer by 1.
          } else if (c != kEof) {
            url.query.reset();
            shorten_path(url);
            state = State::Path;
            --pointer;
          }
        }
        break;

      // https://url.spec.whatwg.org/#relative-slash-state
      case State::RelativeSlash:
        // 1. If url is special and c is U+002F (/) or U+005C (\), then: if c
        //    is U+005C (\), invalid-reverse-solidus validation error; set
        //    state to special authority ignore slashes state.
        if (url.is_special() && (c == U'/' || c == U'\\')) {
          state = State::SpecialAuthorityIgnoreSlashes;
        // 2. Otherwise, if c is U+002F (/), then set state to authority
        //    state.
        } else if (c == U'/') {
          state = State::Authority;
        // 3. Otherwise, set url's username to base's username, url's password
        //    to base's password, url's host to base's host, url's port to
        //    base's port, state to path state, and then, decrease pointer by
        //    1.
        } else {
          copy_authority(url, *base);
          state = State::Path;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#special-authority-slashes-state
      case State::SpecialAuthoritySlashes:
        // 1. If c is U+002F (/) and remaining starts with U+002F (/), then
        //    set state to special authority ignore slashes state and increase
        //    pointer by 1.
        if (c == U'/' && remaining_starts_with(U'/')) {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++pointer;
        // 2. Otherwise, special-scheme-missing-following-solidus validation
        //    error, set state to special authority ignore slashes state and
        //    decrease pointer by 1.
        } else {
          state = State::SpecialAuthorityIgnoreSlashes;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#special-authority-ignore-slashes-state
      case State::SpecialAuthorityIgnoreSlashes:
        // 1. If c is neither U+002F (/) nor U+005C (\), then set state to
        //    authority state and decrease pointer by 1.
        // 2. Otherwise, special-scheme-missing-following-solidus validation
        //    error.
        if (c != U'/' && c != U'\\') {
          state = State::Authority;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#authority-state
      case State::Authority:
        // 1. If c is U+0040 (@), then:
        if (c == U'@') {
          // 1.1. Invalid-credentials validation error.
          // 1.2. If atSignSeen is true, then prepend "%40" to buffer.
          if (at_sign_seen) buffer.insert(0, U"%40");
          // 1.3. Set atSignSeen to true.
          at_sign_seen = true;
          // 1.4. For each codePoint in buffer:
          for (char32_t code_point : buffer) {
            // 1.4.1. If codePoint is U+003A (:) and passwordTokenSeen is
            //        false, then set passwordTokenSeen to true and continue.
            if (code_point == U':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            // 1.4.2. Let encodedCodePoints be the result of running UTF-8
            //        percent-encode codePoint using the userinfo
            //        percent-encode set.
            // 1.4.3. If passwordTokenSeen is true, then append
            //        encodedCodePoints to url's password.
            // 1.4.4. Otherwise, append encodedCodePoints to url's username.
            append_percent_encoded(password_token_seen ? url.password : url.username, code_point,
                                   PercentEncodeSet::Userinfo);
          }
          // 1.5. Set buffer to the empty string.
          buffer.clear();
        // 2. Otherwise, if one of the following is true: c is the EOF code
        //    point, U+002F (/), U+003F (?), or U+0023 (#); url is special and
        //    c is U+005C (\), then:
        } else if (c == kEof || c == U'/' || c == U'?' || c == U'#' ||
                   (url.is_special() && c == U'\\')) {
          // 2.1. If atSignSeen is true and buffer is the empty string,
          //      host-missing validation error, return failure.
          if (at_sign_seen && buffer.empty()) return fail("host-missing");
          // 2.2. Decrease pointer by buffer's code point length + 1, set
          //      buffer to the empty string, and set state to host state.
          pointer -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
          buffer.clear();
          state = State::Host;
        // 3. Otherwise, append c to buffer.
        } else {
          buffer += c;
        }
        break;

      // https://url.spec.whatwg.org/#host-state
      case State::Host:
      case State::Hostname:
        // 1. If state override is given and url's scheme is "file", then
        //    decrease pointer by 1 and set state to file host state.
        if (state_override && url.scheme == "file") {
          --pointer;
          state = State::FileHost;
        // 2. Otherwise, if c is U+003A (:) and insideBrackets is false, then:
        } else if (c == U':' && !inside_brackets) {
          // 2.1. If buffer is the empty string, host-missing validation
          //      error, return failure.
          if (buffer.empty()) return fail("host-missing");
          // 2.2. If state override is given and state override is hostname
          //      state, then return failure.
          if (state_override == State::Hostname) return refuse_override();
          // 2.3. Let host be the result of host parsing buffer with url is
          //      not special.
          // 2.4. If host is failure, then return failure.
          Result<std::string> host =
              parse_host(buffer, url.is_special() ? HostKind::Special : HostKind::Opaque);
          if (!host) return fail(host.error());
          // 2.5. Set url's host to host, buffer to the empty string, and
          //      state to port state.
          url.host = std::move(host).value();
          buffer.clear();
          state = State::Port;
        // 3. Otherwise, if one of the following is true: c is the EOF code
        //    point, U+002F (/), U+003F (?), or U+0023 (#); url is special and
        //    c is U+005C (\), then decrease pointer by 1, and then:
        } else if (c == kEof || c == U'/' || c == U'?' || c == U'#' ||
                   (url.is_special() && c == U'\\')) {
          --pointer;
          // 3.1. If url is special and buffer is the empty string,
          //      host-missing validation error, return failure.
          if (url.is_special() && buffer.empty()) return fail("host-missing");
          // 3.2. Otherwise, if state override is given, buffer is the empty
          //      string, and either url includes credentials or url's port is
          //      non-null, return failure.
          if (state_override && buffer.empty() && (url.includes_credentials() || url.port)) {
            return refuse_override();
          }
          // 3.3. Let host be the result of host parsing buffer with url is
          //      not special.
          // 3.4. If host is failure, then return failure.
          Result<std::string> host =
              parse_host(buffer, url.is_special() ? HostKind::Special : HostKind::Opaque);
          if (!host) return fail(host.error());
          // 3.5. Set url's host to host, buffer to the empty string, and
          //      state to path start state.
          url.host = std::move(host).value();
          buffer.clear();
          state = State::PathStart;
          // 3.6. If state override is given, then return.
          if (state_override) return true;
        // 4. Otherwise: if c is U+005B ([), then set insideBrackets to true;
        //    if c is U+005D (]), then set insideBrackets to false; append c
        //    to buffer.
        } else {
          if (c == U'[') inside_brackets = true;
          if (c == U']') inside_brackets = false;
          buffer += c;
        }
        break;

      // https://url.spec.whatwg.org/#port-state
      case State::Port:
        // 1. If c is an ASCII digit, append c to buffer.
        if (is_ascii_digit(c)) {
          buffer += c;
        // 2. Otherwise, if one of the following is true: c is the EOF code
        //    point, U+002F (/), U+003F (?), or U+0023 (#); url is special and
        //    c is U+005C (\); or state override is given, then:
        } else if (c == kEof || c == U'/' || c == U'?' || c == U'#' ||
                   (url.is_special() && c == U'\\') || state_override) {
          // 2.1. If buffer is not the empty string:
          if (!buffer.empty()) {
            // 2.1.1. Let port be the mathematical integer value that is
            //        represented by buffer in radix-10 using ASCII digits for
            //        digits with values 0 through 9.
            // 2.1.2. If port is greater than 2^16 − 1, port-out-of-range
            //        validation error, return failure.
            uint32_t port = 0;
            for (char32_t digit : buffer) {
              port = port * 10 + (digit - U'0');
              if (port > 0xFFFF) return fail("port-out-of-range");
            }
            // 2.1.3. Set url's port to null, if port is url's scheme's
            //        default port; otherwise to port.
            if (default_port(url.scheme) == port) url.port.reset();
            else url.port = static_cast<uint16_t>(port);
            // 2.1.4. Set buffer to the empty string.
            buffer.clear();
            // 2.1.5. If state override is given, then return.
            if (state_override) return true;
          }
          // 2.2. If state override is given, then return failure.
          if (state_override) return refuse_override();
          // 2.3. Set state to path start state and decrease pointer by 1.
          state = State::PathStart;
          --pointer;
        // 3. Otherwise, port-invalid validation error, return failure.
        } else {
          return fail("port-invalid");
        }
        break;

      // https://url.spec.whatwg.org/#file-state
      case State::File:
        // 1. Set url's scheme to "file".
        url.scheme = "file";
        // 2. Set url's host to the empty string.
        url.host = "";
        // 3. If c is U+002F (/) or U+005C (\), then: if c is U+005C (\),
        //    invalid-reverse-solidus validation error; set state to file
        //    slash state.
        if (c == U'/' || c == U'\\') {
          state = State::FileSlash;
        // 4. Otherwise, if base is non-null and base's scheme is "file":
        } else if (base && base->scheme == "file") {
          // 4.1. Set url's host to base's host, url's path to a clone of
          //      base's path, and url's query to base's query.
          url.host = base->host;
          url.path = base->path;
          url.query = base->query;
          // 4.2. If c is U+003F (?), then set url's query to the empty string
          //      and state to query state.
          if (c == U'?') {
            url.query = "";
            state = State::Query;
          // 4.3. Otherwise, if c is U+0023 (#), set url's fragment to the
          //      empty string and state to fragment state.
          } else if (c == U'#') {
            url.fragment = "";
            state = State::Fragment;
          // 4.4. Otherwise, if c is not the EOF code point:
          } else if (c != kEof) {
            // 4.4.1. Set url's query to null.
            url.query.reset();
            // 4.4.2. If the code point substring from pointer to the end of
            //        input does not start with a Windows drive letter, then
            //        shorten url's path.
            if (!starts_with_windows_drive_letter(
                    std::u32string_view(input).substr(static_cast<size_t>(pointer)))) {
              shorten_path(url);
            // 4.4.3. Otherwise: file-invalid-Windows-drive-letter validation
            //        error; set url's path to « ».
            } else {
              url.path.clear();
            }
            // 4.4.4. Set state to path state and decrease pointer by 1.
            state = State::Path;
            --pointer;
          }
        // 5. Otherwise, set state to path state, and decrease pointer by 1.
        } else {
          state = State::Path;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#file-slash-state
      case State::FileSlash:
        // 1. If c is U+002F (/) or U+005C (\), then: if c is U+005C (\),
        //    invalid-reverse-solidus validation error; set state to file host
        //    state.
        if (c == U'/' || c == U'\\') {
          state = State::FileHost;
        // 2. Otherwise:
        } else {
          // 2.1. If base is non-null and base's scheme is "file", then:
          if (base && base->scheme == "file") {
            // 2.1.1. Set url's host to base's host.
            url.host = base->host;
            // 2.1.2. If the code point substring from pointer to the end of
            //        input does not start with a Windows drive letter and
            //        base's path[0] is a normalized Windows drive letter, then
            //        append base's path[0] to url's path.
            if (!starts_with_windows_drive_letter(
                    std::u32string_view(input).substr(static_cast<size_t>(pointer))) &&
                !base->path.empty() && is_normalized_windows_drive_letter(base->path[0])) {
              url.path.push_back(base->path[0]);
            }
          }
          // 2.2. Set state to path state, and decrease pointer by 1.
          state = State::Path;
          --pointer;
        }
        break;

      // https://url.spec.whatwg.org/#file-host-state
      case State::FileHost:
        // 1. If c is the EOF code point, U+002F (/), U+005C (\), U+003F (?),
        //    or U+0023 (#), then decrease pointer by 1 and then:
        if (c == kEof || c == U'/' || c == U'\\' || c == U'?' || c == U'#') {
          --pointer;
          // 1.1. If state override is not given and buffer is a Windows drive
          //      letter, file-invalid-Windows-drive-letter-host validation
          //      error, set state to path state. (The buffer is kept and used
          //      in the path state.)
          if (!state_override && is_windows_drive_letter(buffer)) {
            state = State::Path;
          // 1.2. Otherwise, if buffer is the empty string, then: set url's
          //      host to the empty string; if state override is given, then
          //      return; set state to path start state.
          } else if (buffer.empty()) {
            url.host = "";
            if (state_override) return true;
            state = State::PathStart;
          // 1.3. Otherwise, run these steps:
          } else {
            // 1.3.1. Let host be the result of host parsing buffer with url
            //        is not special.
            // 1.3.2. If host is failure, then return failure.
            Result<std::string> host =
                parse_host(buffer, url.is_special() ? HostKind::Special : HostKind::Opaque);
            if (!host) return fail(host.error());
            // 1.3.3. If host is "localhost", then set host to the empty
            //        string.
            if (*host == "localhost") host->clear();
            // 1.3.4. Set url's host to host.
            url.host = std::move(host).value();
            // 1.3.5. If state override is given, then return.
            if (state_override) return true;
            // 1.3.6. Set buffer to the empty string and state to path start
            //        state.
            buffer.clear();
            state = State::PathStart;
          }
        // 2. Otherwise, append c to buffer.
        } else {
          buffer += c;
        }
        break;

      // https://url.spec.whatwg.org/#path-start-state
      case State::PathStart:
        // 1. If url is special, then: if c is U+005C (\),
        //    invalid-reverse-solidus validation error; set state to path
        //    state; if c is neither U+002F (/) nor U+005C (\), then decrease
        //    pointer by 1.
        if (url.is_special()) {
          state = State::Path;
          if (c != U'/' && c != U'\\') --pointer;
        // 2. Otherwise, if state override is not given and c is U+003F (?),
        //    set url's query to the empty string and state to query state.
        } else if (!state_override && c == U'?') {
          url.query = "";
          state = State::Query;
        // 3. Otherwise, if state override is not given and c is U+0023 (#),
        //    set url's fragment to the empty string and state to fragment
        //    state.
        } else if (!state_override && c == U'#') {
          url.fragment = "";
          state = State::Fragment;
        // 4. Otherwise, if c is not the EOF code point: set state to path
        //    state; if c is not U+002F (/), then decrease pointer by 1.
        } else if (c != kEof) {
          state = State::Path;
          if (c != U'/') --pointer;
        // 5. Otherwise, if state override is given and url's host is null,
        //    append the empty string to url's path.
        } else if (state_override && !url.host) {
          url.path.emplace_back();
        }
        break;

      // https://url.spec.whatwg.org/#path-state
      case State::Path: {
        const bool slash = c == U'/' || (url.is_special() && c == U'\\');
        // 1. If one of the following is true: c is the EOF code point or
        //    U+002F (/); url is special and c is U+005C (\); state override
        //    is not given and c is U+003F (?) or U+0023 (#), then:
        if (c == kEof || slash || (!state_override && (c == U'?' || c == U'#'))) {
          // 1.1. If url is special and c is U+005C (\),
          //      invalid-reverse-solidus validation error.
          // 1.2. If buffer is a double-dot URL path segment, then: shorten
          //      url's path; if neither c is U+002F (/), nor url is special
          //      and c is U+005C (\), append the empty string to url's path.
          if (is_double_dot_segment(buffer)) {
            shorten_path(url);
            if (!slash) url.path.emplace_back();
          // 1.3. Otherwise, if buffer is a single-dot URL path segment and if
          //      neither c is U+002F (/), nor url is special and c is U+005C
          //      (\), append the empty string to url's path.
          } else if (is_single_dot_segment(buffer)) {
            if (!slash) url.path.emplace_back();
          // 1.4. Otherwise, if buffer is not a single-dot URL path segment,
          //      then: if url's scheme is "file", url's path is empty, and
          //      buffer is a Windows drive letter, then replace the second
          //      code point in buffer with U+003A (:); append buffer to url's
          //      path.
          } else {
            if (url.scheme == "file" && url.path.empty() && is_windows_drive_letter(buffer)) {
              buffer[1] = U':';
            }
            url.path.push_back(encode_utf8(buffer));
          }
          // 1.5. Set buffer to the empty string.
          buffer.clear();
          // 1.6. If c is U+003F (?), then set url's query to the empty string
          //      and state to query state.
          if (c == U'?') {
            url.query = "";
            state = State::Query;
          }
          // 1.7. If c is U+0023 (#), then set url's fragment to the empty
          //      string and state to fragment state.
          if (c == U'#') {
            url.fragment = "";
            state = State::Fragment;
          }
        // 2. Otherwise, run these steps:
        } else {
          // 2.1. If c is not a URL code point and not U+0025 (%),
          //      invalid-URL-unit validation error.
          // 2.2. If c is U+0025 (%) and remaining does not start with two
          //      ASCII hex digits, invalid-URL-unit validation error.
          // 2.3. UTF-8 percent-encode c using the path percent-encode set and
          //      append the result to buffer.
          append_percent_encoded(buffer, c, PercentEncodeSet::Path);
        }
        break;
      }

      // https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state
      case State::OpaquePath:
        // 1. If c is U+003F (?), then set url's query to the empty string and
        //    state to query state.
        // 2. Otherwise, if c is U+0023 (#), set url's fragment to the empty
        //    string and state to fragment state.
        // NOTE: trailing spaces of the path are dropped before a query or a
        // fragment, as the shared conformance data expects: a path ending in
        // a space would otherwise not survive removing the query or fragment.
        if (c == U'?' || c == U'#') {
          std::string& path = opaque_path_text(url);
          while (!path.empty() && path.back() == ' ') path.pop_back();
          if (c == U'?') {
            url.query = "";
            state = State::Query;
          } else {
            url.fragment = "";
            state = State::Fragment;
          }
        // 3. Otherwise, if c is not the EOF code point: if c is not the EOF
        //    code point, not a URL code point, and not U+0025 (%),
        //    invalid-URL-unit validation error; if c is U+0025 (%) and
        //    remaining does not start with two ASCII hex digits,
        //    invalid-URL-unit validation error; UTF-8 percent-encode c using
        //    the C0 control percent-encode set and append the result to url's
        //    path.
        } else if (c != kEof) {
          append_percent_encoded(opaque_path_text(url), c, PercentEncodeSet::C0Control);
        }
        break;

      // https://url.spec.whatwg.org/#query-state
      case State::Query:
        // 1. If encoding is not UTF-8 and one of the following is true: url
        //    is not special; url's scheme is "ws" or "wss", then set encoding
        //    to UTF-8.
        // 2. If one of the following is true: state override is not given and
        //    c is U+0023 (#); c is the EOF code point, then:
        if ((!state_override && c == U'#') || c == kEof) {
          // 2.1. Let queryPercentEncodeSet be the special-query
          //      percent-encode set if url is special; otherwise the query
          //      percent-encode set.
          const PercentEncodeSet set =
              url.is_special() ? PercentEncodeSet::SpecialQuery : PercentEncodeSet::Query;
          // 2.2. Percent-encode after encoding, with encoding, buffer, and
          //      queryPercentEncodeSet, and append the result to url's query.
          if (!url.query) url.query = "";
          for (char32_t code_point : buffer) append_percent_encoded(*url.query, code_point, set);
          // 2.3. Set buffer to the empty string.
          buffer.clear();
          // 2.4. If c is U+0023 (#), then set url's fragment to the empty
          //      string and state to fragment state.
          if (c == U'#') {
            url.fragment = "";
            state = State::Fragment;
          }
        // 3. Otherwise, if c is not the EOF code point: if c is not a URL
        //    code point and not U+0025 (%), invalid-URL-unit validation
        //    error; if c is U+0025 (%) and remaining does not start with two
        //    ASCII hex digits, invalid-URL-unit validation error; append c to
        //    buffer.
        } else if (c != kEof) {
          buffer += c;
        }
        break;

      // https://url.spec.whatwg.org/#fragment-state
      case State::Fragment:
        // 1. If c is not the EOF code point: if c is not a URL code point and
        //    not U+0025 (%), invalid-URL-unit validation error; if c is
        //    U+0025 (%) and remaining does not start with two ASCII hex
        //    digits, invalid-URL-unit validation error; UTF-8 percent-encode
        //    c using the fragment percent-encode set and append the result to
        //    url's fragment.
        if (c != kEof) {
          if (!url.fragment) url.fragment = "";
          append_percent_encoded(*url.fragment, c, PercentEncodeSet::Fragment);
        }
        break;
    }
    if (pointer >= length) break;
    ++pointer;
  }
  // 10. Return url.
  return true;
}

std::u32string_view trim_c0_control_or_space(std::u32string_view input) {
  while (!input.empty() && is_c0_control_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_control_or_space(input.back())) input.remove_suffix(1);
  return input;
}

}  // namespace

// https://url.spec.whatwg.org/#api-url-parser
Result<Url> parse_url_or_error(std::string_view input, const Url* base) {
  // The basic URL parser, without a URL:
  // 1.1. Set url to a new URL.
  Url url;
  // 1.2. If input contains any leading or trailing C0 control or space,
  //      invalid-URL-unit validation error.
  // 1.3. Remove any leading and trailing C0 control or space from input.
  const std::u32string code_points = decode_utf8(input);
  std::string failure;
  if (!run_basic_url_parser(trim_c0_control_or_space(code_points), base, url, std::nullopt,
                            failure)) {
    return err(std::move(failure));
  }
  return url;
}

std::optional<Url> parse_url(std::string_view input, const Url* base) {
  Result<Url> url = parse_url_or_error(input, base);
  if (!url) return std::nullopt;
  return std::move(url).value();
}

bool parse_url_with_override(std::string_view input, Url& url, UrlState state_override) {
  // NOTE: these states read the base URL, which an override never has; the
  // standard's setters never start in them.
  if (state_override == State::Relative || state_override == State::RelativeSlash ||
      state_override == State::SpecialRelativeOrAuthority) {
    return false;
  }
  std::string failure;
  return run_basic_url_parser(decode_utf8(input), nullptr, url, state_override, failure);
}

}  // namespace base

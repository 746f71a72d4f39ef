// The hand-off address: percent-encoding and the next path.

#include <gtest/gtest.h>

#include "signin/handoff_url.h"

namespace signin {
namespace {

// Encoding goes byte by byte, not by character, in upper-case hex: the two UTF-8 bytes c3 a9 of
// one letter give %C3%A9.
TEST(HandoffUrl, PercentEncodeKeepsOnlyUnreservedBytes) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {"a b/c", "a%20b%2Fc"},
      {"\xc3\xa9", "%C3%A9"},
      {"-._~AZaz09", "-._~AZaz09"},
      {"?&=#%+", "%3F%26%3D%23%25%2B"},
      {std::string("\0\xff", 2), "%00%FF"},
      {"", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(percent_encode(row.in), row.out);
}

TEST(HandoffUrl, SessionUrlEncodesTicketAndNext) {
  EXPECT_EQ(session_url("tick/et", "/", "https://web.example"),
            "https://web.example/api/sso/session?ticket=tick%2Fet&next=%2F");
  // The ?, = and # of the next path must be encoded: a bare # would start the fragment of the
  // outer address and cut the path short.
  EXPECT_EQ(session_url("t", "/app/x?y=1#z", "https://h"),
            "https://h/api/sso/session?ticket=t&next=%2Fapp%2Fx%3Fy%3D1%23z");
}

// Tabs and line breaks go first, then everything up to :// and the host after it, and a leading
// run of slashes and backslashes shrinks to one slash. The order matters: "https:\t//h/x" holds no
// :// until the tab is gone, and would otherwise give /h/x. A backslash further along the path
// stays.
TEST(HandoffUrl, NormalizeNextStaysOnTheSameOrigin) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {"https://host/app/x?y=1#z", "/app/x?y=1#z"},
      {"https://host", "/"},
      {"https://host?x=1", "/?x=1"},
      {"https://host#f", "/#f"},
      {"https://host//other/x", "/other/x"},
      {"  /app/x \n", "/app/x"},
      {"\u3000/app/x\u00a0", "/app/x"},
      {"", "/"},
      {"app/x", "/x"},
      {"/a?back=x://h/b", "/b"},
      {"https://host:8443/p", "/p"},
      {"///", "/"},
      // A backslash after the slash is read by browsers as another host.
      {"/\\evil.example/x", "/evil.example/x"},
      {"https://host/\\/\\evil/x", "/evil/x"},
      {"https://host\\evil/x", "/x"},
      {"/a\\b", "/a\\b"},
      // Browsers drop tabs and line breaks, which would join the slashes.
      {"https://h/\t/evil.example", "/evil.example"},
      {"https://h/\n/evil.example", "/evil.example"},
      {"https://h/\r/evil.example", "/evil.example"},
      {"/\t\r\n/evil.example", "/evil.example"},
      {"https:\t//h/x", "/x"},
      {"/a\tb", "/ab"},
  };
  for (const Row& row : rows) EXPECT_EQ(normalize_next(row.in), row.out) << row.in;
}

}  // namespace
}  // namespace signin

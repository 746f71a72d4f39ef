// Hosts: every IPv4 number form, IPv6 compression, domain to ASCII and
// opaque hosts, as the URL parser serialises them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/idna.h"
#include "base/url.h"

namespace {

// Parses "<scheme>://<host>/" and returns its hostname, or "FAIL".
std::string host_of(const std::string& scheme, const std::string& host) {
  const std::optional<base::Url> url = base::parse_url(scheme + "://" + host + "/");
  return url ? url->hostname() : "FAIL";
}

TEST(UrlHost, Ipv4NumberForms) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"127.0.0.1", "127.0.0.1"},
      {"2130706433", "127.0.0.1"},
      {"0x7f000001", "127.0.0.1"},
      {"0X7F.1", "127.0.0.1"},
      {"0177.0.0.1", "127.0.0.1"},
      {"127.1", "127.0.0.1"},
      {"127.0.1", "127.0.0.1"},
      {"1.2.3.4.", "1.2.3.4"},
      {"0x", "0.0.0.0"},
      {"00", "0.0.0.0"},
      {"255.255.255.255", "255.255.255.255"},
      {"4294967295", "255.255.255.255"},
      {"4294967296", "FAIL"},
      {"0x100000000", "FAIL"},
      {"99999999999999999999999", "FAIL"},
      {"256.0.0.1", "FAIL"},
      {"1.2.3.4.5", "FAIL"},
      {"1.2.3.09", "FAIL"},  // 09 is not octal
      {"1.2..3", "FAIL"},
      {"foo.09", "FAIL"},    // ends in a number, so it must be an address
      {"foo.0x", "FAIL"},
      {"09.foo", "09.foo"},  // a number that is not last is a label
      {"1.2.3.4x", "1.2.3.4x"},
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(input);
    EXPECT_EQ(host_of("http", input), expected);
  }
}

TEST(UrlHost, Ipv6) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"[0:0:0:0:0:0:0:1]", "[::1]"},
      {"[::]", "[::]"},
      {"[1:0:0:2:0:0:0:3]", "[1:0:0:2::3]"},
      {"[1:0:0:2:0:0:3:4]", "[1::2:0:0:3:4]"},  // the first of two equal runs
      {"[1:0:2:3:4:5:6:7]", "[1:0:2:3:4:5:6:7]"}, // a single zero is not compressed
      {"[ABCD::EF]", "[abcd::ef]"},
      {"[::ffff:192.168.0.1]", "[::ffff:c0a8:1]"},
      {"[::1.2.3]", "FAIL"},
      {"[::1.2.3.04]", "FAIL"},
      {"[::256.0.0.1]", "FAIL"},
      {"[1::2::3]", "FAIL"},
      {"[1:2:3:4:5:6:7:8:9]", "FAIL"},
      {"[1:2:3:4:5:6:7]", "FAIL"},
      {"[:1]", "FAIL"},
      {"[1:]", "FAIL"},
      {"[12345::]", "FAIL"},
      {"[::1", "FAIL"},
      {"[]", "FAIL"},
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(input);
    EXPECT_EQ(host_of("http", input), expected);
    EXPECT_EQ(host_of("sc", input), expected);  // non-special URLs take IPv6 too
  }
}

TEST(UrlHost, DomainToAscii) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"B\u00FCcher.example", "xn--bcher-kva.example"},
      {"fa\u00DF.de", "xn--fa-hia.de"},  // non-transitional: ß stays
      {"xn--bcher-kva.example", "xn--bcher-kva.example"},
      {"-x-.com", "-x-.com"},            // hyphen checks are off
      {"ab--cd.com", "ab--cd.com"},
      {"a..b", "a..b"},                  // DNS length checks are off
      {"a_b.com", "a_b.com"},            // STD3 rules are off
      {"\u05D0\u05D1.com", "xn--4dbc.com"},  // a right-to-left label on its own
      {"\u0660\u0661.com", "FAIL"},         // a label may not start with an Arabic digit
      {"a\u200Db.com", "FAIL"},          // CheckJoiners
      {"\u05D0a.com", "FAIL"},           // CheckBidi
      {"xn--a.com", "FAIL"},
      {"\uFFFD.com", "FAIL"},
      {"a\u00ADb.com", "ab.com"},        // a soft hyphen maps to nothing
      {"\u00AD", "FAIL"},                // and leaves an empty domain
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(input);
    const std::optional<std::string> ascii = base::domain_to_ascii(input);
    EXPECT_EQ(ascii.value_or("FAIL"), expected);
  }
  // A label far over 63 octets still converts.
  const std::string long_label(300, 'a');
  EXPECT_EQ(base::domain_to_ascii(long_label + ".com").value_or("FAIL"), long_label + ".com");
}

TEST(UrlHost, OpaqueHosts) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Ex%41mple", "Ex%41mple"},  // neither decoded nor lower-cased
      {"\u00FC", "%C3%BC"},
      {"a!$&'()*+,;=b", "a!$&'()*+,;=b"},
      {"a b", "FAIL"},
      {"a<b", "FAIL"},
      {"a^b", "FAIL"},
      {"a|b", "FAIL"},
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(input);
    EXPECT_EQ(host_of("sc", input), expected);
  }
}

}  // namespace

// The parsing results that the shell and the sign-in code rely on: the
// platform's own addresses, look-alike hosts, and hostile input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings.h"
#include "base/url.h"

namespace {

struct Expected {
  const char* input;
  const char* href;      // nullptr: parsing must fail
  const char* protocol;
  const char* hostname;
  const char* port;
  const char* origin;
};

TEST(UrlParser, PlatformAddresses) {
  const std::vector<Expected> cases = {
      // The panel address, exactly as the shell passes it on.
      {"https://web.tovri.ir/app/merovane?standalone=1&sv=1.0.0.3",
       "https://web.tovri.ir/app/merovane?standalone=1&sv=1.0.0.3", "https:", "web.tovri.ir", "",
       "https://web.tovri.ir"},
      {"HTTPS://WEB.tovri.ir", "https://web.tovri.ir/", "https:", "web.tovri.ir", "",
       "https://web.tovri.ir"},
      {"  https://web.tovri.ir/x", "https://web.tovri.ir/x", "https:", "web.tovri.ir", "",
       "https://web.tovri.ir"},
      {"https://web.tovri.ir/x\n ", "https://web.tovri.ir/x", "https:", "web.tovri.ir", "",
       "https://web.tovri.ir"},
      {"https://web.tovri.ir:443/", "https://web.tovri.ir/", "https:", "web.tovri.ir", "",
       "https://web.tovri.ir"},
      {"https://web.tovri.ir:8443/", "https://web.tovri.ir:8443/", "https:", "web.tovri.ir",
       "8443", "https://web.tovri.ir:8443"},
      {"http://web.tovri.ir/", "http://web.tovri.ir/", "http:", "web.tovri.ir", "",
       "http://web.tovri.ir"},
      // Full-width letters and an ideographic full stop map to the same host.
      {"https://\uFF57\uFF45\uFF42\u3002tovri.ir/", "https://web.tovri.ir/", "https:",
       "web.tovri.ir", "", "https://web.tovri.ir"},
      // A percent-encoded host is decoded before it is compared.
      {"https://web%2Etovri%2Eir/", "https://web.tovri.ir/", "https:", "web.tovri.ir", "",
       "https://web.tovri.ir"},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.input);
    const std::optional<base::Url> url = base::parse_url(c.input);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->href(), c.href);
    EXPECT_EQ(url->protocol(), c.protocol);
    EXPECT_EQ(url->hostname(), c.hostname);
    EXPECT_EQ(url->port_text(), c.port);
    EXPECT_EQ(url->origin(), c.origin);
  }
}

TEST(UrlParser, LookAlikeHostsKeepTheirOwnHost) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"https://web.tovri.ir.example.com/", "web.tovri.ir.example.com"},
      {"https://eviltovri.ir/", "eviltovri.ir"},
      {"https://web.tovri.ir./", "web.tovri.ir."},
      // User info before the real host.
      {"https://web.tovri.ir@example.com/", "example.com"},
      {"https://web.tovri.ir:443@example.com/", "example.com"},
      // A backslash ends the host of a special URL.
      {"https://example.com\\@web.tovri.ir/", "example.com"},
      // A Cyrillic "е" is another host, written in punycode.
      {"https://w\u0435b.tovri.ir/", "xn--wb-nlc.tovri.ir"},
  };
  for (const auto& [input, hostname] : cases) {
    SCOPED_TRACE(input);
    const std::optional<base::Url> url = base::parse_url(input);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->hostname(), hostname);
  }
}

TEST(UrlParser, BuildSettingsAreTheirOwnOrigins) {
  for (const char* origin : {base::settings::kBaseUrl, base::settings::kSisterOrigin}) {
    SCOPED_TRACE(origin);
    const std::optional<base::Url> url = base::parse_url(origin);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->origin(), origin);
    EXPECT_EQ(url->href(), std::string(origin) + "/");
  }
}

TEST(UrlParser, RelativeAddressesAgainstThePanel) {
  const std::optional<base::Url> base =
      base::parse_url("https://web.tovri.ir/app/merovane?standalone=1#top");
  ASSERT_TRUE(base);
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"game/1", "https://web.tovri.ir/app/game/1"},
      {"/../../x", "https://web.tovri.ir/x"},
      {"?sv=2", "https://web.tovri.ir/app/merovane?sv=2"},
      {"#end", "https://web.tovri.ir/app/merovane?standalone=1#end"},
      {"", "https://web.tovri.ir/app/merovane?standalone=1"},
      {"//app.tovri.ir", "https://app.tovri.ir/"},
      {"http:x", "http://x/"},
  };
  for (const auto& [input, href] : cases) {
    SCOPED_TRACE(input);
    const std::optional<base::Url> url = base::parse_url(input, &*base);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->href(), href);
  }
}

TEST(UrlParser, OtherSchemes) {
  const std::vector<Expected> cases = {
      {"javascript:alert(1)", "javascript:alert(1)", "javascript:", "", "", "null"},
      {"tovri://localhost/index.html", "tovri://localhost/index.html", "tovri:", "localhost", "",
       "null"},
      {"file:///tmp/x", "file:///tmp/x", "file:", "", "", "null"},
      {"about:blank", "about:blank", "about:", "", "", "null"},
      {"blob:https://web.tovri.ir/1", "blob:https://web.tovri.ir/1", "blob:", "", "",
       "https://web.tovri.ir"},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.input);
    const std::optional<base::Url> url = base::parse_url(c.input);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->href(), c.href);
    EXPECT_EQ(url->protocol(), c.protocol);
    EXPECT_EQ(url->hostname(), c.hostname);
    EXPECT_EQ(url->origin(), c.origin);
  }
}

TEST(UrlParser, RefusesBadInput) {
  const std::vector<std::string> cases = {
      "",
      "web.tovri.ir",               // no scheme and no base
      "https://",                   // no host
      "https://web.tovri.ir:65536/",
      "https://web.tovri.ir:99999999999999999999/",
      "https://web.tovri.ir:8o/",
      "https://we b.tovri.ir/",
      "https://web<tovri.ir/",
      "https://web%00.tovri.ir/",
      "https://web%25.tovri.ir/",   // decodes to a forbidden "%"
      "https://[::1/",
      "https://a\u200Db.tovri.ir/", // a joiner where the context rules forbid it
      "https://\u05D0a.tovri.ir/",  // right-to-left then left-to-right in one label
      "https://xn--a.tovri.ir/",    // invalid punycode
      std::string("https://web.tovri.ir\xFF/"),  // ill-formed UTF-8 in the host
      std::string("https://web.tovri.ir\0/", 22),
  };
  for (const std::string& input : cases) {
    SCOPED_TRACE(input);
    EXPECT_FALSE(base::parse_url(input)) << base::parse_url(input)->href();
  }
}

TEST(UrlParser, IllFormedUtf8IsReadAsReplacementCharacter) {
  const std::optional<base::Url> url = base::parse_url("https://web.tovri.ir/a\xC3(?\xF0\x9F#\xFF");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->pathname(), "/a%EF%BF%BD(");
  EXPECT_EQ(url->search(), "?%EF%BF%BD");
  EXPECT_EQ(url->hash(), "#%EF%BF%BD");
}

TEST(UrlParser, LongAndRepetitiveInputParses) {
  std::string dots = "https://web.tovri.ir/";
  for (int i = 0; i < 20000; ++i) dots += "../a/";
  const std::optional<base::Url> deep = base::parse_url(dots);
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->pathname(), "/a/");

  std::string ats = "https://";
  ats += std::string(20000, '@');
  ats += "web.tovri.ir/";
  const std::optional<base::Url> credentials = base::parse_url(ats);
  ASSERT_TRUE(credentials);
  EXPECT_EQ(credentials->hostname(), "web.tovri.ir");
  EXPECT_EQ(credentials->username.size(), 3u * 19999);
}

}  // namespace

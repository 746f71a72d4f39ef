// The basic URL parser run on an existing URL with a state override, as the
// URL class's setters and the URL-pattern canonicalisers use it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/url.h"

namespace {

using base::UrlState;

struct OverrideCase {
  const char* url;
  const char* value;
  UrlState state;
  bool ok;
  const char* href;  // the URL afterwards
};

void run_cases(const std::vector<OverrideCase>& cases) {
  for (const OverrideCase& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " <- \"" + c.value + "\"");
    std::optional<base::Url> url = base::parse_url(c.url);
    ASSERT_TRUE(url);
    EXPECT_EQ(base::parse_url_with_override(c.value, *url, c.state), c.ok);
    EXPECT_EQ(url->href(), c.href);
  }
}

TEST(UrlStateOverride, Scheme) {
  run_cases({
      {"https://a.com/", "wss:", UrlState::SchemeStart, true, "wss://a.com/"},
      {"https://a.com/", "WSS:", UrlState::SchemeStart, true, "wss://a.com/"},
      // The default port of the new scheme is dropped.
      {"http://a.com:443/", "https:", UrlState::SchemeStart, true, "https://a.com/"},
      // Special and non-special schemes do not trade places; nothing changes.
      {"https://a.com/", "foo:", UrlState::SchemeStart, true, "https://a.com/"},
      {"foo://a.com/", "http:", UrlState::SchemeStart, true, "foo://a.com/"},
      // A file URL cannot carry credentials or a port.
      {"http://u@a.com/", "file:", UrlState::SchemeStart, true, "http://u@a.com/"},
      {"https://a.com/", "1http:", UrlState::SchemeStart, false, "https://a.com/"},
      {"https://a.com/", "ht tp:", UrlState::SchemeStart, false, "https://a.com/"},
  });
}

TEST(UrlStateOverride, HostAndHostname) {
  run_cases({
      {"https://a.com/x", "EXAMPLE.org", UrlState::Hostname, true, "https://example.org/x"},
      {"https://a.com/x", "b.com:99", UrlState::Host, true, "https://b.com:99/x"},
      {"https://a.com/x", "b.com/ignored", UrlState::Host, true, "https://b.com/x"},
      // The hostname cannot take a port.
      {"https://a.com/x", "b.com:99", UrlState::Hostname, false, "https://a.com/x"},
      {"https://a.com/x", "", UrlState::Hostname, false, "https://a.com/x"},
      {"https://a.com/x", "b c", UrlState::Hostname, false, "https://a.com/x"},
      {"https://a.com/x", "0x7f.1", UrlState::Hostname, true, "https://127.0.0.1/x"},
      {"https://a.com/x", "[::1]", UrlState::Hostname, true, "https://[::1]/x"},
      // A URL with credentials keeps a host.
      {"sc://u@a.com/x", "", UrlState::Hostname, false, "sc://u@a.com/x"},
      {"sc://a.com/x", "", UrlState::Hostname, true, "sc:///x"},
      {"sc://a.com/x", "B%41", UrlState::Hostname, true, "sc://B%41/x"},
      // File hosts: "localhost" is the empty host.
      {"file://a/x", "LOCALHOST", UrlState::Hostname, true, "file:///x"},
      {"file:///x", "server", UrlState::Host, true, "file://server/x"},
  });
}

TEST(UrlStateOverride, Port) {
  run_cases({
      {"https://a.com/", "8080", UrlState::Port, true, "https://a.com:8080/"},
      {"https://a.com:8080/", "443", UrlState::Port, true, "https://a.com/"},
      {"https://a.com/", "80abc", UrlState::Port, true, "https://a.com:80/"},
      {"https://a.com/", "65536", UrlState::Port, false, "https://a.com/"},
      {"https://a.com/", "abc", UrlState::Port, false, "https://a.com/"},
      {"https://a.com/", "", UrlState::Port, false, "https://a.com/"},
  });
}

// The pathname, search and hash setters empty the component first.
TEST(UrlStateOverride, PathQueryAndFragment) {
  struct Case {
    const char* url;
    const char* value;
    UrlState state;
    const char* href;
  };
  const std::vector<Case> cases = {
      {"https://a.com/old", "/a/./b/../c d", UrlState::PathStart, "https://a.com/a/c%20d"},
      {"https://a.com/old", "x?#", UrlState::PathStart, "https://a.com/x%3F%23"},
      {"sc://a.com/old", "x", UrlState::PathStart, "sc://a.com/x"},
      {"https://a.com/", "a b'c#d", UrlState::Query, "https://a.com/?a%20b%27c%23d"},
      {"sc://a.com/", "a b'c", UrlState::Query, "sc://a.com/?a%20b'c"},
      {"https://a.com/", "a b#`", UrlState::Fragment, "https://a.com/#a%20b#%60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " <- \"" + c.value + "\"");
    std::optional<base::Url> url = base::parse_url(c.url);
    ASSERT_TRUE(url);
    switch (c.state) {
      case UrlState::PathStart: url->path.clear(); break;
      case UrlState::Query: url->query = ""; break;
      default: url->fragment = ""; break;
    }
    EXPECT_TRUE(base::parse_url_with_override(c.value, *url, c.state));
    EXPECT_EQ(url->href(), c.href);
  }
}

// The URL-pattern canonicalisers run on a fresh URL record.
TEST(UrlStateOverride, OnAnEmptyRecord) {
  base::Url url;
  ASSERT_TRUE(base::parse_url_with_override("Web.Tovri.IR", url, UrlState::Hostname));
  EXPECT_EQ(url.hostname(), "Web.Tovri.IR");  // an opaque host: the scheme is not special

  base::Url special;
  special.scheme = "https";
  ASSERT_TRUE(base::parse_url_with_override("Web.Tovri.IR", special, UrlState::Hostname));
  EXPECT_EQ(special.hostname(), "web.tovri.ir");

  base::Url opaque;
  opaque.opaque_path = true;
  ASSERT_TRUE(base::parse_url_with_override("a b\x01", opaque, UrlState::OpaquePath));
  EXPECT_EQ(opaque.pathname(), "a b%01");

  // An empty scheme is not special, so it may become "foo" but not "https".
  base::Url scheme;
  ASSERT_TRUE(base::parse_url_with_override("HTTPS:", scheme, UrlState::SchemeStart));
  EXPECT_EQ(scheme.protocol(), ":");
  ASSERT_TRUE(base::parse_url_with_override("Foo:", scheme, UrlState::SchemeStart));
  EXPECT_EQ(scheme.protocol(), "foo:");
}

// Relative, RelativeSlash and SpecialRelativeOrAuthority read the base URL,
// which an override never has: they fail and leave the record alone. Every
// other state takes any input without one.
TEST(UrlStateOverride, StatesThatNeedABaseFail) {
  const std::vector<UrlState> need_base = {UrlState::Relative, UrlState::RelativeSlash,
                                           UrlState::SpecialRelativeOrAuthority};
  const char* urls[] = {"https://a.com/x?q#f", "sc://a.com/x", "file:///x", "sc:opaque"};
  const char* values[] = {"C", "", "/", "//h/p", "\\h", "?q", "#f", "x/y", "..", "C:"};
  for (const char* source : urls) {
    for (const char* value : values) {
      for (UrlState state : need_base) {
        SCOPED_TRACE(std::string(source) + " <- \"" + value + "\" in state " +
                     std::to_string(static_cast<int>(state)));
        std::optional<base::Url> url = base::parse_url(source);
        ASSERT_TRUE(url);
        EXPECT_FALSE(base::parse_url_with_override(value, *url, state));
        EXPECT_EQ(url->href(), source);
      }
      for (int state = 0; state <= static_cast<int>(UrlState::Fragment); ++state) {
        std::optional<base::Url> url = base::parse_url(source);
        (void)base::parse_url_with_override(value, *url, static_cast<UrlState>(state));
      }
    }
  }
  base::Url empty;
  EXPECT_FALSE(base::parse_url_with_override("C", empty, UrlState::RelativeSlash));
  EXPECT_EQ(empty.href(), base::Url{}.href());
}

}  // namespace

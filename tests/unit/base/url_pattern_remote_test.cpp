// The origin patterns of the command permission set: which page addresses
// each of the three platform patterns admits.

#include <gtest/gtest.h>

#include <string>

#include "base/url.h"
#include "base/url_pattern.h"

namespace {

using base::compile_remote_pattern;

constexpr char kWeb[] = "https://web.tovri.ir";
constexpr char kApp[] = "https://app.tovri.ir";
constexpr char kAnySubdomain[] = "https://*.tovri.ir";

struct Row {
  const char* pattern;
  const char* url;
  bool admitted;
};

class RemotePatternTable : public testing::TestWithParam<Row> {};

TEST_P(RemotePatternTable, AdmitsOnlyTheOrigin) {
  const Row& row = GetParam();
  auto pattern = compile_remote_pattern(row.pattern);
  ASSERT_TRUE(pattern.ok()) << pattern.error();
  const auto url = base::parse_url(row.url);
  ASSERT_TRUE(url.has_value()) << "the URL parser rejects " << row.url;
  EXPECT_EQ(pattern->matches(*url), row.admitted) << row.pattern << " against " << url->href();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    PlatformOrigins, RemotePatternTable,
    testing::Values(
        // Any path, query and fragment on the origin.
        Row{kWeb, "https://web.tovri.ir", true},
        Row{kWeb, "https://web.tovri.ir/", true},
        Row{kWeb, "https://web.tovri.ir/panel/a/b?x=1&y=2#top", true},
        Row{kWeb, "https://web.tovri.ir/?", true},
        Row{kApp, "https://app.tovri.ir/index.html#/route?q", true},
        // Scheme: https only.
        Row{kWeb, "http://web.tovri.ir/", false},
        Row{kWeb, "wss://web.tovri.ir/", false},
        Row{kWeb, "file:///web.tovri.ir/", false},
        Row{kAnySubdomain, "http://a.tovri.ir/", false},
        Row{kAnySubdomain, "wss://a.tovri.ir/", false},
        // Port: the default port is no port; any other is another origin.
        Row{kWeb, "https://web.tovri.ir:443/", true},
        Row{kWeb, "https://web.tovri.ir:8443/", false},
        Row{kWeb, "https://web.tovri.ir:80/", false},
        Row{kAnySubdomain, "https://a.tovri.ir:443/", true},
        Row{kAnySubdomain, "https://a.tovri.ir:8443/", false},
        // User info is not constrained (the standard's default "*").
        Row{kWeb, "https://user:secret@web.tovri.ir/", true},
        Row{kWeb, "https://web.tovri.ir@evil.example/", false},
        // The platform host appearing elsewhere in the address.
        Row{kWeb, "https://evil.example/web.tovri.ir", false},
        Row{kWeb, "https://evil.example/?next=https://web.tovri.ir", false},
        Row{kWeb, "https://evil.example/#https://web.tovri.ir", false},
        // Exact host for the two fixed origins.
        Row{kWeb, "https://app.tovri.ir/", false},
        Row{kApp, "https://web.tovri.ir/", false},
        Row{kWeb, "https://a.web.tovri.ir/", false},
        Row{kWeb, "https://tovri.ir/", false},
        // Subdomains of the platform domain, at any depth.
        Row{kAnySubdomain, "https://web.tovri.ir/", true},
        Row{kAnySubdomain, "https://app.tovri.ir/x", true},
        Row{kAnySubdomain, "https://a.b.c.tovri.ir/", true},
        Row{kAnySubdomain, "https://tovri.ir/", false},
        // Look-alike hosts.
        Row{kWeb, "https://web.tovri.ir.example.com/", false},
        Row{kAnySubdomain, "https://tovri.ir.example.com/", false},
        Row{kAnySubdomain, "https://a.tovri.ir.example.com/", false},
        Row{kAnySubdomain, "https://eviltovri.ir/", false},
        Row{kAnySubdomain, "https://web.eviltovri.ir/", false},
        Row{kWeb, "https://web.tovri.ir./", false},
        Row{kAnySubdomain, "https://web.tovri.ir./", false},
        Row{kAnySubdomain, "https://a.tovri.irx/", false},
        // Letter case and escapes are canonicalised by the URL parser.
        Row{kWeb, "HTTPS://WEB.TOVRI.IR/", true},
        Row{kAnySubdomain, "HTTPS://A.TOVRI.IR/PATH", true},
        Row{kWeb, "https://web%2Etovri.ir/", true},
        // Internationalised hosts are compared in their punycode form.
        Row{kAnySubdomain, "https://\u0645\u062b\u0627\u0644.tovri.ir/", true},
        Row{kAnySubdomain, "https://xn--mgbh0fb.tovri.ir/", true},
        Row{kWeb, "https://web.tovr\u0456.ir/", false},  // Cyrillic i
        Row{kAnySubdomain, "https://a.tovr\u0456.ir/", false}));
// clang-format on

// What the defaults leave of each pattern: only the scheme, host and port
// constrain; path, query and fragment become "*".
TEST(RemotePattern, OpenComponentsBecomeWildcards) {
  struct Case {
    const char* source;
    const char* pathname;
    const char* search;
    const char* hash;
  };
  const Case cases[] = {
      {"https://web.tovri.ir", "*", "*", "*"},
      {"https://web.tovri.ir/", "*", "*", "*"},
      {"https://web.tovri.ir/?#", "*", "*", "*"},
      {"https://web.tovri.ir/panel/*", "/panel/*", "*", "*"},
      {"https://web.tovri.ir/a?b#c", "/a", "b", "c"},
  };
  for (const Case& c : cases) {
    auto pattern = compile_remote_pattern(c.source);
    ASSERT_TRUE(pattern.ok()) << c.source << ": " << pattern.error();
    EXPECT_EQ(pattern->protocol(), "https") << c.source;
    EXPECT_EQ(pattern->hostname(), "web.tovri.ir") << c.source;
    EXPECT_EQ(pattern->port(), "") << c.source;
    EXPECT_EQ(pattern->username(), "*") << c.source;
    EXPECT_EQ(pattern->password(), "*") << c.source;
    EXPECT_EQ(pattern->pathname(), c.pathname) << c.source;
    EXPECT_EQ(pattern->search(), c.search) << c.source;
    EXPECT_EQ(pattern->hash(), c.hash) << c.source;
  }
}

TEST(RemotePattern, KeepsANamedPathAndRefusesBadSources) {
  auto panel = compile_remote_pattern("https://web.tovri.ir/panel/*");
  ASSERT_TRUE(panel.ok()) << panel.error();
  EXPECT_TRUE(panel->matches(*base::parse_url("https://web.tovri.ir/panel/x?y")));
  EXPECT_FALSE(panel->matches(*base::parse_url("https://web.tovri.ir/other")));

  // No scheme: a relative pattern has nothing to stand against.
  EXPECT_FALSE(compile_remote_pattern("web.tovri.ir").ok());
  EXPECT_FALSE(compile_remote_pattern("").ok());
  auto regexp = compile_remote_pattern("https://(web|app).tovri.ir");
  ASSERT_FALSE(regexp.ok());
  EXPECT_NE(regexp.error().find("regular-expression"), std::string::npos) << regexp.error();
  EXPECT_FALSE(compile_remote_pattern("https://web tovri.ir").ok());
}

}  // namespace

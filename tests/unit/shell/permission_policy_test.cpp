/*
 * Tests which web view permission requests are granted. expected_host extracts the host of the
 * start address, and decide_permission compares it with the host of the current page and looks at
 * the kind of request. Camera and location requests pass on an equal host; whatever cannot be
 * determined ends in a denial.
 */
#include "shell/permission_policy.h"

#include <gtest/gtest.h>

#include <string>

#include "base/url.h"
#include "shell/panel_address.h"

namespace shell {
namespace {

const std::string kHost = *base::parse_url(PANEL_ADDRESS)->host;

struct DecisionRow {
  const char* name;
  const char* page;  // nullptr: the web view has no address
  std::optional<std::string> expected;
  PermissionKind kind;
  PermissionDecision decision;
};

TEST(DecidePermission, GrantsMediaAndLocationOnTheStartHostOnly) {
  // The rows keep bare pointers into these strings, so they have to be named locals that outlive
  // the table.
  const std::string start = std::string(PANEL_ADDRESS);
  const std::string other_path = "https://" + kHost + "/app/other?q=1";
  const std::string subdomain = "https://sub." + kHost + "/app/merovane";
  const std::string plain_http = "http://" + kHost + ":8080/x";
  using K = PermissionKind;
  using D = PermissionDecision;
  // Hosts must be equal as a whole: substr(1) leaves "eb.tovri.ir", which matches the end of the
  // page's host and is still denied. Only the host counts, so http on port 8080 is allowed.
  const DecisionRow rows[] = {
      {"camera on the start host", start.c_str(), kHost, K::UserMedia, D::Allow},
      {"location on another path", other_path.c_str(), kHost, K::Geolocation, D::Allow},
      {"scheme and port are not compared", plain_http.c_str(), kHost, K::UserMedia, D::Allow},
      {"notification on the start host", start.c_str(), kHost, K::Other, D::Deny},
      {"camera on a subdomain", subdomain.c_str(), kHost, K::UserMedia, D::Deny},
      {"camera on another host", "https://foreign.example/", kHost, K::UserMedia, D::Deny},
      {"no address yet", nullptr, kHost, K::UserMedia, D::Deny},
      {"an address that does not parse", "https://", kHost, K::UserMedia, D::Deny},
      {"an address without a host", "about:blank", kHost, K::Geolocation, D::Deny},
      {"no expected host", start.c_str(), std::nullopt, K::UserMedia, D::Deny},
      {"an expected host that is a prefix", start.c_str(), kHost.substr(1), K::UserMedia, D::Deny},
  };
  for (const DecisionRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(decide_permission(row.page, row.expected, row.kind), row.decision);
  }
}

// The port is left out and the case lowered, as the comparison needs. An address that fails to
// parse and one without a host both give nullopt, which decide_permission answers with Deny.
TEST(ExpectedHost, IsTheParsersHostOfTheStartAddress) {
  EXPECT_EQ(expected_host(PANEL_ADDRESS), kHost);
  EXPECT_EQ(expected_host("  HTTPS://WEB.TOVRI.IR:8443/x"), "web.tovri.ir");
  EXPECT_EQ(expected_host("https://"), std::nullopt);
  EXPECT_EQ(expected_host("mailto:someone"), std::nullopt);
}

}  // namespace
}  // namespace shell

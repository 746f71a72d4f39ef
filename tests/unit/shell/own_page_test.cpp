/*
 * Tests the rule that tells the application's own page from any other: https, the panel host
 * exactly, and the window label "main", all three at once. Port, path, query and user information
 * do not matter. A missing or unparsable address is refused.
 */
#include "shell/own_page.h"

#include <gtest/gtest.h>

#include <string>

#include "base/url.h"
#include "shell/panel_address.h"

namespace shell {
namespace {

// Needs a PANEL_ADDRESS that parses and has a host, since neither result is checked.
const std::string kHost = *base::parse_url(PANEL_ADDRESS)->host;

struct OwnPageRow {
  const char* name;
  std::optional<std::string> address;
  const char* label;
  bool own;
};

TEST(IsOwnPage, AsksForHttpsOnThePanelHostInTheMainWindow) {
  // The capitals row swaps the first four characters for "WEB.", turning web.tovri.ir into
  // WEB.tovri.ir. It relies on the panel host starting with "web.".
  const OwnPageRow rows[] = {
      {"the panel address", std::string(PANEL_ADDRESS), "main", true},
      {"another path and query", "https://" + kHost + "/app/other?x=1#top", "main", true},
      {"an explicit port", "https://" + kHost + ":8443/app/merovane", "main", true},
      {"host in capitals", "https://" + std::string("WEB.") + kHost.substr(4) + "/", "main", true},
      {"user information", "https://someone:pw@" + kHost + "/", "main", true},
      {"the same host over http", "http://" + kHost + "/app/merovane", "main", false},
      {"a subdomain of the host", "https://deep." + kHost + "/", "main", false},
      {"the host as a suffix", "https://not" + kHost + "/", "main", false},
      {"the local page", std::string("tovri://localhost/index.html"), "main", false},
      {"no address", std::nullopt, "main", false},
      {"an address that does not parse", std::string("https://"), "main", false},
      {"another window", std::string(PANEL_ADDRESS), "tovri-vardel-x", false},
      {"a label that only starts like main", std::string(PANEL_ADDRESS), "main-2", false},
      {"a label in capitals", std::string(PANEL_ADDRESS), "Main", false},
  };
  for (const OwnPageRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(is_own_page_address(row.address, row.label), row.own);
  }
}

}  // namespace
}  // namespace shell

/*
 * Tests the pieces that prepare the main window at start-up: choosing between an external address
 * and the bundled page, filling the window options, and picking the first address to load.
 * page_address_for has three outcomes, namely an ExternalUrl, the local index.html, or an abort
 * for text that begins like http but does not parse. The options are checked as plain data,
 * without opening a window.
 */
#include "shell/setup_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <variant>

#include "shell/panel_address.h"

namespace shell {
namespace {

struct AddressRuleRow {
  const char* name;
  std::string address;
  bool external;
};

TEST(PageAddressFor, OpensHttpAddressesByTheirParsedScheme) {
  const std::string panel(PANEL_ADDRESS);
  const AddressRuleRow rows[] = {
      {"the panel address", panel, true},
      {"plain http", "http://web.tovri.ir/app", true},
      // The start-up rule accepts these, so they must open as themselves.
      {"scheme in capitals", "HTTPS://WEB.TOVRI.IR/app/merovane", true},
      {"leading blanks", "  https://web.tovri.ir/app/merovane", true},
      {"mixed-case http", "Http://web.tovri.ir/", true},
      {"shorter than four bytes", "htt", false},
      {"the empty text", "", false},
      {"a plain word", "merovane", false},
      {"another scheme", "ftp://web.tovri.ir/", false},
      {"a scheme that starts like http", "httpx://web.tovri.ir/", false},
  };
  for (const AddressRuleRow& row : rows) {
    SCOPED_TRACE(row.name);
    const framework::PageAddress address = page_address_for(row.address);
    if (row.external) {
      // Stops the test on the wrong alternative; std::get would throw otherwise.
      ASSERT_TRUE(std::holds_alternative<framework::ExternalUrl>(address));
      // Loaded as given: the page globals and the hand-off see the same text.
      EXPECT_EQ(std::get<framework::ExternalUrl>(address).url, row.address);
    } else {
      ASSERT_TRUE(std::holds_alternative<framework::LocalPage>(address));
      EXPECT_EQ(std::get<framework::LocalPage>(address).path, "index.html");
    }
  }
}

// The abort names the parser's error and nothing of the address: were it the
// hand-off address, it would carry a ticket.
TEST(PageAddressForDeathTest, AnHttpTextThatDoesNotParseAbortsWithTheParsersError) {
  // Each address begins with http, which rules out the local page. The limits are just passed:
  // port 99999 is above 65535, and 256 is above the 255 that the last part of an IPv4 address can
  // hold.
  const struct {
    const char* address;
    const char* error;
  } rows[] = {
      {"https://", "host-missing"},
      {"https://user@/?ticket=t-secret", "host-missing"},
      {"http://[::1", "IPv6-unclosed"},
      {"https://web.tovri.ir:99999/handoff?ticket=t-secret", "port-out-of-range"},
      {"https://web.tovri.ir:8x/", "port-invalid"},
      {"https://a<b/", "domain-invalid-code-point"},
      {"https://1.2.3.256/", "IPv4-invalid"},
      {"httpticket", "missing-scheme-non-relative-URL"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.address);
    // The call runs in a child process whose stderr is matched. The anchors at both ends make the
    // message the entire output, so an address printed next to it would fail the test.
    EXPECT_DEATH((void)page_address_for(row.address),
                 std::string("^invalid start address: ") + row.error + "\n$");
  }
}

TEST(MainWindowOptions, OpensMaximizedMainWithItsOneScript) {
  const framework::WindowOptions options = main_window_options(
      "Merovane", framework::ExternalUrl{std::string(PANEL_ADDRESS)}, "window.x=1;");
  EXPECT_EQ(options.label, "main");
  EXPECT_EQ(options.title, "Merovane");
  ASSERT_TRUE(std::holds_alternative<framework::ExternalUrl>(options.address));
  EXPECT_EQ(std::get<framework::ExternalUrl>(options.address).url, PANEL_ADDRESS);
  // Both sizes are optional and are dereferenced below, so their absence has to end the test here.
  ASSERT_TRUE(options.inner_size && options.min_inner_size);
  EXPECT_EQ(options.inner_size->width, 1280);
  EXPECT_EQ(options.inner_size->height, 800);
  EXPECT_EQ(options.min_inner_size->width, 480);
  EXPECT_EQ(options.min_inner_size->height, 360);
  EXPECT_TRUE(options.maximized);
  EXPECT_TRUE(options.visible);
  // Comparing the whole vector also catches an additional script, not just a missing one.
  EXPECT_EQ(options.initialization_scripts, std::vector<std::string>{"window.x=1;"});
}

TEST(FirstAddress, SharedSigninOffLogsAndKeepsTheStartAddress) {
  // The blanks around the 0 check that the value is trimmed before it is compared.
  setenv("TOVRI_SHARED_SIGNIN", " 0 ", 1);
  const std::string start = "HTTPS://web.tovri.ir/app/merovane?x=1";
  testing::internal::CaptureStderr();
  const std::string first = first_address(start);
  const std::string log = testing::internal::GetCapturedStderr();
  unsetenv("TOVRI_SHARED_SIGNIN");
  // The capitals in the scheme must survive, so the address is passed through and not normalised.
  EXPECT_EQ(first, start);
  EXPECT_EQ(log, "[tovri-signin] start: off\n");
}

}  // namespace
}  // namespace shell

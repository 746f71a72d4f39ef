// The start-time hand-off as the real shell does it: the vault of the
// runner's keyring, the sign-on endpoints of the fake platform, and the page
// the main window lands on.
#include <filesystem>

#include "signin/store_dir.h"
#include "signin/vault.h"
#include "signin_e2e.h"

namespace signin_e2e {
namespace {

class StartHandoff : public SigninE2e {};

TEST_F(StartHandoff, StoredRecordSignsThePageInThroughATicket) {
  m_signon.script("/api/auth/refresh", {200, refresh_reply(kFreshAccess, kRotatedRefresh)});
  m_signon.script("/api/sso/ticket", {200, ticket_reply(kHandoffTicket)});
  store_record(kUserId, kStoredRefresh);
  const int64_t stamped_before = stored_record()->updated_at;

  start_shell({});
  auto landed = wait_for_load(
      [](const json& r) { return r["href"].get<std::string>().find("/api/sso/session") != std::string::npos; });
  ASSERT_TRUE(landed);
  EXPECT_TRUE(wait_for_log("[tovri-signin] start: shared session \u2192 ticket hand-off"));

  // Refresh first, then the ticket with the fresh access token.
  auto received = m_signon.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].path, "/api/auth/refresh");
  EXPECT_EQ(json::parse(received[0].body)["refreshToken"], kStoredRefresh);
  EXPECT_EQ(received[1].path, "/api/sso/ticket");
  EXPECT_EQ(received[1].header("Authorization"), "Bearer " + kFreshAccess);

  // The page's request carried the ticket and the start address as a path.
  auto session = m_web.wait_for_request(
      [](const e2e::RecordedRequest& r) { return r.path == "/api/sso/session"; }, 5s);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->host, "web.tovri.ir");
  EXPECT_EQ(session->query.find("ticket")->second, kHandoffTicket);
  EXPECT_EQ(session->query.find("next")->second, "/app/merovane?standalone=1&sv=1.0.0.3");
  // The page globals keep the start address, never the hand-off address.
  EXPECT_EQ((*landed)["panel"], kPanelAddress);

  auto record = stored_record();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->user_id, kUserId);
  EXPECT_EQ(record->refresh_token, kRotatedRefresh);
  EXPECT_GE(record->updated_at, stamped_before);
  EXPECT_FALSE(std::filesystem::exists(signin::join_path(signin::signin_dir(), "device.lock")));
}

// Outcomes in which the page signs in on its own at the start address.
struct FallbackRow {
  const char* name;
  const char* plan;  // tells the start addresses of the rows apart
  bool stored;
  signin_fake::Script refresh;
  const char* line;
  bool record_after;
  size_t requests;  // sign-on requests the platform saw
};

TEST_F(StartHandoff, FailuresOpenTheStartAddress) {
  const FallbackRow rows[] = {
      {"no record", "a", false, {200, refresh_reply(kFreshAccess, kRotatedRefresh)},
       "[tovri-signin] start: own sign-in (no-record)", false, 0},
      {"refresh refused", "b", true, {401, R"({"error":"expired"})"},
       "[tovri-signin] start: own sign-in (refused)", false, 1},
      {"platform down", "c", true, {503, ""}, "[tovri-signin] start: own sign-in (offline)", true, 1},
  };
  m_signon.script("/api/sso/ticket", {200, ticket_reply(kHandoffTicket)});
  for (const FallbackRow& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(signin::vault_delete(signin::vault_entry()).ok());
    if (row.stored) store_record(kUserId, kStoredRefresh);
    m_signon.script("/api/auth/refresh", row.refresh);
    const size_t seen_before = m_signon.received().size();

    e2e::ProgramUnderTest& shell = start_shell({start_address(row.plan)});
    auto landed = wait_for_load([&](const json& r) { return r["href"] == start_address(row.plan); });
    ASSERT_TRUE(landed);
    EXPECT_TRUE(wait_for_log(row.line)) << shell.summary();
    EXPECT_EQ(m_signon.received().size() - seen_before, row.requests);
    EXPECT_TRUE(m_signon.received("/api/sso/ticket").empty());
    auto record = stored_record();
    EXPECT_EQ(record.has_value(), row.record_after);
    if (record) {
      EXPECT_EQ(record->refresh_token, kStoredRefresh);
    }
    shell.stop();
  }
}

TEST_F(StartHandoff, SwitchedOffNothingIsTried) {
  store_record(kUserId, kStoredRefresh);
  e2e::ProgramUnderTest& shell = start_shell({}, {{"TOVRI_SHARED_SIGNIN", "0"}});
  auto landed = wait_for_load([](const json&) { return true; });
  ASSERT_TRUE(landed);
  EXPECT_EQ((*landed)["href"], kPanelAddress);
  EXPECT_TRUE(wait_for_log("[tovri-signin] start: off")) << shell.summary();
  EXPECT_TRUE(m_signon.received().empty());
  EXPECT_EQ(stored_record()->refresh_token, kStoredRefresh);
}

}  // namespace
}  // namespace signin_e2e

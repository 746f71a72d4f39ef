// The page's five sign-in commands, called by the panel page in the real
// shell's main window.
#include <filesystem>
#include <thread>

#include "signin/device_lock.h"
#include "signin/store_dir.h"
#include "signin/vault.h"
#include "signin_e2e.h"

namespace signin_e2e {
namespace {

// Keeps the order of the plan: the page pushes one result for a step before it starts the next, so
// the n-th string here belongs to the n-th step and a whole run can be compared as one list.
std::vector<std::string> outcomes(const json& report) {
  std::vector<std::string> got;
  for (const json& result : report["results"]) got.push_back(outcome(result));
  return got;
}

class SigninCommands : public SigninE2e {
 protected:
  // SetUp calls this before the web server starts. A test that needs another answer scripts the
  // path again, as the refused ticket does with its 401. The refresh endpoint is left out here, so
  // tests that store a record before the start script it themselves.
  void script_platform() override {
    m_signon.script("/api/sso/ticket", {200, ticket_reply(kMintedTicket)});
    m_signon.script("/api/sso/client-session",
                    {200, client_session_reply(kUserId, kSessionAccess, kSessionRefresh)});
    m_signon.script("/api/auth/logout", {204, ""});
  }
};

TEST_F(SigninCommands, MintShareStateAndForgetFromTheOwnPage) {
  // The twelve steps run in one page and build on each other. The blank access token and the empty
  // ticket are refused and change nothing, the mint with kPageAccess turns the state to true, the
  // first forget turns it back to false, the second finds no record and answers false, and the
  // last share signs in again.
  serve_panel({{"1",
                plan({step("tovri_signin_state"),
                 step("tovri_signin_mint", json{{"access", " \t\u3000 "}}),
                 step("tovri_signin_share", json{{"ticket", ""}}),
                 step("tovri_signin_mint"),
                 step("tovri_signin_share", json{{"ticket", 7}}),
                 step("tovri_signin_mint", json{{"access", kPageAccess}}),
                 step("tovri_signin_state"),
                 step("tovri_signin_forget"),
                 step("tovri_signin_state"),
                 step("tovri_signin_forget"),
                 step("tovri_signin_share", json{{"ticket", kPageTicket}}),
                 step("tovri_signin_state", json{{"ignored", true}})})}});
  start_shell({start_address("1")});
  auto report = wait_for_plan("1");
  ASSERT_TRUE(report);
  EXPECT_EQ(outcomes(*report),
            (std::vector<std::string>{
                R"(ok: {"signed_in":false})",
                "error: bad-token",
                "error: bad-ticket",
                "error: invalid args `access` for command `tovri_signin_mint`: command "
                "tovri_signin_mint missing required key access",
                "error: invalid args `ticket` for command `tovri_signin_share`: "
                "[json.exception.type_error.302] type must be string, but is number",
                "ok: true",
                R"(ok: {"signed_in":true})",
                "ok: true",
                R"(ok: {"signed_in":false})",
                "ok: false",
                "ok: true",
                R"(ok: {"signed_in":true})",
            }));

  // One line per worker run, in order; none for the argument errors.
  for (const char* line : {"[tovri-signin] mint: bad-token", "[tovri-signin] adopt: bad-ticket",
                           "[tovri-signin] forget: record removed", "[tovri-signin] forget: no record",
                           "[tovri-signin] adopt: shared record written"}) {
    // An exact count catches a command that ran its worker twice as well as one that never ran it.
    EXPECT_EQ(log_count(line), 1u) << line << "\n" << m_shell->summary();
  }
  EXPECT_EQ(log_count("[tovri-signin] mint: shared record written"), 1u);
  // The wider prefix matches both mints that got as far as a worker, the blank token and the
  // successful one. A third line would mean that the call without `access` had run as well.
  EXPECT_EQ(log_count("[tovri-signin] mint:"), 2u);

  // The page's token bought the ticket; both tickets bought a session.
  auto tickets = m_signon.received("/api/sso/ticket");
  // A single request shows that the blank access token was turned down before the platform was
  // asked.
  ASSERT_EQ(tickets.size(), 1u);
  EXPECT_EQ(tickets[0].header("Authorization"), "Bearer " + kPageAccess);
  auto sessions = m_signon.received("/api/sso/client-session");
  // Index 0 is the mint and index 1 the share near the end of the plan. The empty ticket was
  // refused locally, or there would be a third request.
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(json::parse(sessions[0].body)["ticket"], kMintedTicket);
  EXPECT_EQ(json::parse(sessions[1].body)["ticket"], kPageTicket);
  // Forget logged the stored session out everywhere.
  auto logouts = m_signon.received("/api/auth/logout");
  // The check guards the index below and leaves open how many logout requests there may be.
  ASSERT_GE(logouts.size(), 1u);
  EXPECT_NE(logouts[0].body.find(kSessionRefresh), std::string::npos);

  // The record holds the session's refresh token, never an access token.
  auto record = stored_record();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->user_id, kUserId);
  EXPECT_EQ(record->refresh_token, kSessionRefresh);
  EXPECT_FALSE(std::filesystem::exists(signin::join_path(signin::signin_dir(), "device.lock")));
}

TEST_F(SigninCommands, RefusedTicketLeavesTheVaultAlone) {
  // With a stored record the shell tries the hand-off as it starts. A 200 would rotate the refresh
  // token and a 401 would remove the record, and either would spoil the final comparison with
  // kStoredRefresh; a 503 leaves the record as it is.
  m_signon.script("/api/auth/refresh", {503, ""});  // the start hand-off stays offline
  m_signon.script("/api/sso/ticket", {401, R"({"error":"bad token"})"});
  // The record has to be in the vault before the shell starts, because the hand-off reads it at
  // that moment.
  store_record(kUserId, kStoredRefresh);
  serve_panel({{"r", plan({step("tovri_signin_mint", json{{"access", kPageAccess}}),
                           step("tovri_signin_state")})}});
  start_shell({start_address("r")});
  auto report = wait_for_plan("r");
  ASSERT_TRUE(report);
  // The state stays true because the record from before the start is still there: neither the
  // offline hand-off nor the refused mint removes it.
  EXPECT_EQ(outcomes(*report),
            (std::vector<std::string>{"error: refused", R"(ok: {"signed_in":true})"}));
  EXPECT_EQ(log_count("[tovri-signin] mint: refused"), 1u);
  // A refused ticket ends the mint, so no session request may follow.
  EXPECT_TRUE(m_signon.received("/api/sso/client-session").empty());
  EXPECT_EQ(stored_record()->refresh_token, kStoredRefresh);
}

TEST_F(SigninCommands, BusyWhileAnotherProcessHoldsTheDeviceLock) {
  // The held lock keeps its file fresh, so the shell never judges it abandoned.
  auto lock = signin::acquire_device_lock(signin::signin_dir(), std::chrono::seconds(1));
  ASSERT_TRUE(lock.ok()) << lock.error();
  serve_panel({{"b", plan({step("tovri_signin_share", json{{"ticket", kPageTicket}}),
                           step("tovri_signin_mint", json{{"access", kPageAccess}}),
                           step("tovri_signin_forget"),
                           step("tovri_signin_state")})}});
  start_shell({start_address("b")});
  auto report = wait_for_plan("b");
  ASSERT_TRUE(report);
  // The three commands that change the vault need the lock and answer busy. The state query
  // answers even while the lock is held, with false because SetUp emptied the vault.
  EXPECT_EQ(outcomes(*report),
            (std::vector<std::string>{"error: busy", "error: busy", "error: busy",
                                      R"(ok: {"signed_in":false})"}));
  // The lock was taken before the shell started, so the hand-off meets it too and the page has to
  // sign in on its own.
  EXPECT_TRUE(wait_for_log("[tovri-signin] start: own sign-in (busy)"));
  EXPECT_EQ(log_count("[tovri-signin] adopt: busy"), 1u);
  EXPECT_EQ(log_count("[tovri-signin] mint: busy"), 1u);
  EXPECT_EQ(log_count("[tovri-signin] forget: busy"), 1u);
  // Not one request went out, which shows that the lock is taken before the platform is contacted.
  EXPECT_TRUE(m_signon.received().empty());
  // The shell left our lock file alone.
  EXPECT_TRUE(std::filesystem::exists(lock->path()));
  // Held until the last check is done, so none of the answers above can come from a free lock.
  lock->release();
}

TEST_F(SigninCommands, PagesThatAreNotTheOwnPageHearNo) {
  // The own page sends the window to the sister origin, whose pages the
  // permission set admits but which is not the panel host.
  const std::string sister_page = kSister + "/app/merovane?plan=s";
  // A `__goto` step leaves the page and ends its script without a plan report. That is why the
  // test waits for the report of plan \"s\" and not for one of \"go\".
  serve_panel({{"go", plan({step("leave", json{{"__goto", sister_page}})})},
               {"s",
                plan({step("tovri_signin_state"),
                      step("tovri_signin_mint", json{{"access", kPageAccess}}),
                      step("tovri_signin_share", json{{"ticket", kPageTicket}}),
                      step("tovri_signin_forget_here"),
                      step("tovri_signin_mint"),
                      step("tovri_signin_forget")})}});
  store_record(kUserId, kStoredRefresh);
  // Keeps the start hand-off offline, so the record survives until the final forget has something
  // to remove.
  m_signon.script("/api/auth/refresh", {503, ""});
  start_shell({start_address("go")});
  auto report = wait_for_plan("s");
  ASSERT_TRUE(report);
  // Proves that the answers below were given to the sister page and not to the panel page that
  // came first.
  EXPECT_EQ((*report)["href"], sister_page);
  // The mint without `access` gets the argument error instead of \"no\", so the arguments are
  // checked before the page is.
  EXPECT_EQ(outcomes(*report),
            (std::vector<std::string>{
                "error: no", "error: no", "error: no", "error: no",
                "error: invalid args `access` for command `tovri_signin_mint`: command "
                "tovri_signin_mint missing required key access",
                // Signing the device out needs no own page.
                "ok: true"}));
  EXPECT_TRUE(m_signon.received("/api/sso/ticket").empty());
  EXPECT_TRUE(m_signon.received("/api/sso/client-session").empty());
  EXPECT_EQ(log_count("[tovri-signin] mint:"), 0u);
  // One line for two commands: forget_here was turned away before its worker ran, and the plain
  // forget ran.
  EXPECT_EQ(log_count("[tovri-signin] forget:"), 1u);
  EXPECT_FALSE(stored_record().has_value());
}

// forget_here signs out (or, switched off, only cleans), clears the page's
// website data and sends the window to the built-in panel address.
struct ForgetHereRow {
  const char* name;
  // Differs from row to row because the reports of earlier rows stay in the list and wait_for_plan
  // picks by this key.
  const char* plan;
  // Value of TOVRI_SHARED_SIGNIN for this run; \"0\" switches the shared sign-in off.
  const char* shared_signin;
  const char* answer;
  bool record_after;
  // Whether the sign-out marker must end above the 1000 written before the start.
  bool marker_raised;
};

TEST_F(SigninCommands, ForgetHereCleansThePageAndShowsThePanel) {
  m_signon.script("/api/auth/refresh", {503, ""});
  const ForgetHereRow rows[] = {
      {"signed in", "f1", "1", "ok: true", false, true},
      {"switched off", "f2", "0", "ok: false", true, false},
  };
  for (const ForgetHereRow& row : rows) {
    SCOPED_TRACE(row.name);
    store_record(kUserId, kStoredRefresh);
    // A fixed low value makes a raise visible in this row, whatever an earlier row left behind.
    write_marker(1000);
    serve_panel({{row.plan, plan({step("cookie", json{{"__cookie", "e2e_session=alive"}}),
                                  step("tovri_signin_forget_here")})}});
    // Both counts are taken before the start, because loads pile up over the rows: the second row
    // already finds the panel load of the first.
    const size_t loads_before = loads().size();
    const size_t panel_loads_before = load_count(kPanelAddress);
    e2e::ProgramUnderTest& shell =
        start_shell({start_address(row.plan)}, {{"TOVRI_SHARED_SIGNIN", row.shared_signin}});
    auto report = wait_for_plan(row.plan);
    ASSERT_TRUE(report);
    // The first answer proves that the cookie really was set; without it the empty cookie after
    // the landing would prove nothing.
    EXPECT_EQ(outcomes(*report),
              (std::vector<std::string>{"ok: \"e2e_session=alive\"", row.answer}));
    auto landed = wait_for_new_load(kPanelAddress, panel_loads_before);
    ASSERT_TRUE(landed);
    EXPECT_EQ((*landed)["cookie"], "");
    // The two new loads are the start page and the panel address. A third would mean that the
    // window was sent on or reloaded once more.
    EXPECT_EQ(loads().size(), loads_before + 2);
    EXPECT_TRUE(wait_for_log("[tovri-signin] forget: this app clears its cookies now"));
    // Its own sign-out is not taken for one made elsewhere.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(log_count("signed out elsewhere"), 0u) << shell.summary();
    EXPECT_EQ(stored_record().has_value(), row.record_after);
    // With the sign-in on, the marker must have moved past 1000; switched off it must not, so the
    // comparison gives false, as the row expects.
    EXPECT_EQ(marker() > 1000, row.marker_raised);
    // Stops this shell before the next row rewrites the record and the marker it shares with it.
    shell.stop();
  }
}

}  // namespace
}  // namespace signin_e2e

// Sign-out, the sign-in workers and the start-time hand-off, against a real
// Secret Service and a fake platform: every outcome with what it leaves in
// the vault, the marker and the lock file, and its one log line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "flows_fixture.h"
#include "signin/clock.h"
#include "signin/handoff_url.h"
#include "signin/sign_out.h"
#include "signin/start_handoff.h"
#include "signin/workers.h"
#include "vault_fixture.h"

namespace signin {
namespace {

using namespace std::chrono_literals;
using signin_fake::Script;
using signin_test::SigninFlow;
using signin_test::stderr_of;

// The old and new tokens differ, so the stored token alone tells whether a record was kept or
// replaced. Both are long enough to be accepted, unlike the "short" used in the tables.
const std::string kOldRefresh = "old-refresh-token-0001";
const std::string kNewRefresh = "new-refresh-token-0002";
const std::string kTicket = "ticket-0123456789abcdef";

Script ticket_ok() { return Script{200, R"({"ticket":")" + kTicket + R"("})"}; }
// Answers as user-7 while the tests seed user-1, so a record written from this reply shows in both
// its user id and its token.
Script session_ok() {
  return Script{200, R"({"user":{"id":"user-7"},"token":"acc","refreshToken":")" + kNewRefresh + R"("})"};
}
// Carries no user, so a record rotated from this reply has to keep the user id it already had.
Script refresh_ok() { return Script{200, R"({"token":"fresh-access","refreshToken":")" + kNewRefresh + R"("})"}; }

// ---- sign-out everywhere -------------------------------------------------

using SignOut = SigninFlow;

TEST_F(SignOut, AValidRecordIsLoggedOutDeletedAndTheMarkerRaised) {
  store_record("user-1", kOldRefresh);
  platform.script("/api/auth/logout", Script{500, "{}"});  // the answer is ignored
  int64_t before = now_ms();
  std::string log = stderr_of([&] {
    auto result = forget_worker(dir, server.base_url());
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value());
  });
  EXPECT_EQ(log, "[tovri-signin] forget: record removed\n");
  auto sent = platform.received("/api/auth/logout");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, R"({"everywhere":true,"refreshToken":")" + kOldRefresh + R"("})");
  EXPECT_FALSE(stored());
  EXPECT_GE(read_signed_out_at(dir), before);
  EXPECT_EQ(read_marker_text(), std::to_string(read_signed_out_at(dir)) + "\n");
  EXPECT_FALSE(lock_file_exists());
}

TEST_F(SignOut, NoRecordSendsNothingYetRaisesTheMarker) {
  // This marker lies far ahead of the clock, so writing the current time would move it back. It
  // goes up by one instead: 99999999999999 becomes 100000000000000.
  write_marker("99999999999999\n");
  std::string log = stderr_of([&] {
    auto result = forget_worker(dir, server.base_url());
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(result.value());
  });
  EXPECT_EQ(log, "[tovri-signin] forget: no record\n");
  EXPECT_TRUE(platform.received().empty());
  EXPECT_EQ(read_marker_text(), "100000000000000\n");
  EXPECT_FALSE(lock_file_exists());
}

TEST_F(SignOut, AnInvalidItemIsDeletedWithoutARequest) {
  ASSERT_TRUE(vault_store(entry, "not a record").ok());
  SharedStore store = make_shared_store(dir, server.base_url());
  auto result = sign_out_everywhere(store);
  ASSERT_TRUE(result.ok());
  // False although an item was deleted: the value tells whether a valid record was found, and here
  // there was none.
  EXPECT_FALSE(result.value());
  EXPECT_TRUE(platform.received().empty());
  // Counts the items directly, because load_shared_record reads an invalid item as no record and
  // could not show that it is gone.
  EXPECT_EQ(signin_test::find_items(entry).count, 0);
  EXPECT_GT(read_signed_out_at(dir), 0);
}

TEST_F(SignOut, AnUnreachablePlatformStillSignsOut) {
  store_record("user-1", kOldRefresh);
  // Relies on nothing listening on this loopback port, so the logout request fails to connect.
  SharedStore store = make_shared_store(dir, "http://127.0.0.1:9");
  auto result = sign_out_everywhere(store);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result.value());
  EXPECT_FALSE(stored());
  EXPECT_GT(read_signed_out_at(dir), 0);
}

TEST_F(SignOut, ABusyLockChangesNothing) {
  store_record("user-1", kOldRefresh);
  hold_lock_elsewhere();
  auto start = std::chrono::steady_clock::now();
  std::string log = stderr_of([&] {
    auto result = forget_worker(dir, server.base_url());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), SigninError::Busy);
  });
  // The sign-out waits at least 3 s for the lock before it gives up. Being steady, the clock keeps
  // a change of the wall time out of the measurement.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(log, "[tovri-signin] forget: busy\n");
  EXPECT_TRUE(stored());
  EXPECT_TRUE(platform.received().empty());
  EXPECT_EQ(read_signed_out_at(dir), 0);
  // The file belongs to the other holder, so the side that failed to get the lock must leave it in
  // place.
  EXPECT_TRUE(lock_file_exists());
}

// ---- mint and adopt workers ----------------------------------------------

enum class Worker { Mint, Adopt };
enum class VaultAfter { Unchanged, NewRecord };

// One table row: what the worker is given, what the platform answers and what must be seen
// afterwards. The request counts show how far the worker got before it stopped.
struct WorkerRow {
  const char* name;
  Worker worker;
  // The access token for Mint, the ticket for Adopt.
  std::string input;
  Script ticket;
  Script session;
  // The text after the "[tovri-signin] " prefix and without the line end, both of which the check
  // adds.
  std::string log;
  VaultAfter vault;
  size_t ticket_requests;
  size_t session_requests;
};

using Workers = SigninFlow;

TEST_F(Workers, EveryOutcomeLeavesTheVaultAsItShould) {
  const Script not_called{599, ""};
  // Where a worker stops decides its word and its counts. Blank input stops it before a request, a
  // failed ticket answer stops it before the session request, and a session reply that makes no
  // valid record ends as no-vault. For "user.7" that means counts of 1 and 1 with the old token
  // still stored. The blank row includes U+3000, so blankness is not limited to ASCII whitespace.
  WorkerRow rows[] = {
      {"mint ok", Worker::Mint, "access", ticket_ok(), session_ok(),
       "mint: shared record written", VaultAfter::NewRecord, 1, 1},
      {"blank token", Worker::Mint, " \t\u3000", ticket_ok(), session_ok(), "mint: bad-token",
       VaultAfter::Unchanged, 0, 0},
      {"ticket 401", Worker::Mint, "access", Script{401, ""}, session_ok(), "mint: refused",
       VaultAfter::Unchanged, 1, 0},
      {"ticket 403", Worker::Mint, "access", Script{403, ""}, session_ok(), "mint: refused",
       VaultAfter::Unchanged, 1, 0},
      {"ticket 500", Worker::Mint, "access", Script{500, ""}, session_ok(), "mint: unavailable",
       VaultAfter::Unchanged, 1, 0},
      {"short ticket", Worker::Mint, "access", Script{200, R"({"ticket":"short"})"}, session_ok(),
       "mint: bad-reply", VaultAfter::Unchanged, 1, 0},
      {"session 401", Worker::Mint, "access", ticket_ok(), Script{401, ""}, "mint: refused",
       VaultAfter::Unchanged, 1, 1},
      {"session lacks refreshToken", Worker::Mint, "access", ticket_ok(),
       Script{200, R"({"user":{"id":"user-7"},"token":"acc"})"}, "mint: bad-reply",
       VaultAfter::Unchanged, 1, 1},
      {"bad user id", Worker::Mint, "access", ticket_ok(),
       Script{200, R"({"user":{"id":"user.7"},"token":"a","refreshToken":")" + kNewRefresh + R"("})"},
       "mint: no-vault", VaultAfter::Unchanged, 1, 1},
      {"short refresh token", Worker::Mint, "access", ticket_ok(),
       Script{200, R"({"user":{"id":"user-7"},"token":"a","refreshToken":"short"})"},
       "mint: no-vault", VaultAfter::Unchanged, 1, 1},
      {"adopt ok", Worker::Adopt, kTicket, not_called, session_ok(),
       "adopt: shared record written", VaultAfter::NewRecord, 0, 1},
      {"empty ticket", Worker::Adopt, "", not_called, session_ok(), "adopt: bad-ticket",
       VaultAfter::Unchanged, 0, 0},
      {"session 500", Worker::Adopt, kTicket, not_called, Script{500, ""}, "adopt: unavailable",
       VaultAfter::Unchanged, 0, 1},
  };
  for (const WorkerRow& row : rows) {
    SCOPED_TRACE(row.name);
    // gtest calls these two once around the whole test, so the loop repeats them by hand; gtest's
    // own TearDown then clears up after the last row.
    TearDown();  // each row starts from an empty vault and store
    SetUp();
    // A record is present before each run, so Unchanged means that the old one survived, not
    // merely that nothing was written.
    store_record("user-1", kOldRefresh);
    platform.script("/api/sso/ticket", row.ticket);
    platform.script("/api/sso/client-session", row.session);
    // The counts are compared as differences, which keeps requests of earlier rows out of this
    // row's numbers.
    size_t tickets_before = platform.received("/api/sso/ticket").size();
    size_t sessions_before = platform.received("/api/sso/client-session").size();

    std::string log = stderr_of([&] {
      auto result = row.worker == Worker::Mint ? mint_worker(dir, row.input, server.base_url())
                                               : adopt_worker(dir, row.input, server.base_url());
      EXPECT_EQ(result.ok(), row.vault == VaultAfter::NewRecord);
      if (result.ok()) {
        EXPECT_TRUE(result.value());
      }
    });
    EXPECT_EQ(log, "[tovri-signin] " + row.log + "\n");
    EXPECT_EQ(platform.received("/api/sso/ticket").size() - tickets_before, row.ticket_requests);
    EXPECT_EQ(platform.received("/api/sso/client-session").size() - sessions_before,
              row.session_requests);
    EXPECT_FALSE(lock_file_exists());

    auto record = stored();
    ASSERT_TRUE(record);
    if (row.vault == VaultAfter::NewRecord) {
      EXPECT_EQ(record->user_id, "user-7");
      EXPECT_EQ(record->refresh_token, kNewRefresh);
    } else {
      EXPECT_EQ(record->refresh_token, kOldRefresh);
    }
  }
}

TEST_F(Workers, TheTicketAndTokenTravelExactlyAsGiven) {
  platform.script("/api/sso/ticket", ticket_ok());
  platform.script("/api/sso/client-session", session_ok());
  // The leading space must survive: "Bearer " plus " spaced-access" gives two spaces in the
  // header. Whitespace matters to the blank check, but the token is sent untrimmed.
  ASSERT_TRUE(mint_worker(dir, " spaced-access", server.base_url()).ok());
  EXPECT_EQ(platform.received("/api/sso/ticket").at(0).header("Authorization"), "Bearer  spaced-access");
  EXPECT_EQ(platform.received("/api/sso/client-session").at(0).body,
            R"({"ticket":")" + kTicket + R"("})");

  // A ticket of four characters is accepted here, although "short" in a ticket reply makes mint
  // fail with bad-reply: a ticket handed to adopt is not held to that length.
  ASSERT_TRUE(adopt_worker(dir, " t1 ", server.base_url()).ok());
  EXPECT_EQ(platform.received("/api/sso/client-session").at(1).body, R"({"ticket":" t1 "})");
}

TEST_F(Workers, ABlankTokenCreatesNoLockFile) {
  (void)stderr_of([&] { (void)mint_worker(dir, "   ", server.base_url()); });
  // Checks the whole store directory, not just the lock file: the token is rejected before the
  // worker creates it.
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST_F(Workers, ABusyLockIsBusy) {
  hold_lock_elsewhere();
  platform.script("/api/sso/ticket", ticket_ok());
  std::string log = stderr_of([&] {
    auto result = adopt_worker(dir, kTicket, server.base_url());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), SigninError::Busy);
  });
  EXPECT_EQ(log, "[tovri-signin] adopt: busy\n");
  // The lock comes before the session request, so a busy adopt has sent nothing and its ticket has
  // not been used.
  EXPECT_TRUE(platform.received().empty());
}

TEST_F(Workers, AnUnreachablePlatformIsUnavailable) {
  std::string log = stderr_of([&] { (void)mint_worker(dir, "access", "http://127.0.0.1:9"); });
  EXPECT_EQ(log, "[tovri-signin] mint: unavailable\n");
}

// ---- start-time hand-off -------------------------------------------------

enum class RecordAfter { Old, Rotated, Deleted, None };

struct HandoffRow {
  const char* name;
  bool record_before;
  Script refresh;
  Script ticket;
  std::string word;  // empty: success
  RecordAfter record;
  size_t ticket_requests;
};

using Handoff = SigninFlow;

TEST_F(Handoff, EveryOutcomeLeavesTheVaultAsItShould) {
  // What stays in the vault depends on the step that fails. A 401 from refresh or a 403 from
  // ticket deletes the record; a 500 or an unusable refresh reply does not. The rotated token is
  // stored before the ticket is requested, so in the "ticket 500" row the vault holds the new
  // token. With the opposite order, a failed ticket request would lose it.
  HandoffRow rows[] = {
      {"success", true, refresh_ok(), ticket_ok(), "", RecordAfter::Rotated, 1},
      {"no record", false, refresh_ok(), ticket_ok(), "no-record", RecordAfter::None, 0},
      {"refresh 401", true, Script{401, ""}, ticket_ok(), "refused", RecordAfter::Deleted, 0},
      {"refresh 500", true, Script{500, ""}, ticket_ok(), "offline", RecordAfter::Old, 0},
      {"refresh lacks refreshToken", true, Script{200, R"({"token":"a"})"}, ticket_ok(), "offline",
       RecordAfter::Old, 0},
      {"refresh not JSON", true, Script{200, "<html>"}, ticket_ok(), "offline", RecordAfter::Old, 0},
      {"short rotated token", true, Script{200, R"({"token":"a","refreshToken":"short"})"},
       ticket_ok(), "no-vault", RecordAfter::Old, 0},
      {"ticket 403", true, refresh_ok(), Script{403, ""}, "refused", RecordAfter::Deleted, 1},
      {"ticket 500", true, refresh_ok(), Script{500, ""}, "offline", RecordAfter::Rotated, 1},
  };
  for (const HandoffRow& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();  // each row starts from an empty vault and store
    SetUp();
    if (row.record_before) store_record("user-1", kOldRefresh);
    write_marker("4242\n");
    // Cleared so that a value left by the previous row cannot pass for a marker that was read
    // again; 4242 must then appear in the failing rows as well.
    LAST_SIGNED_OUT_AT.store(0);
    platform.script("/api/auth/refresh", row.refresh);
    platform.script("/api/sso/ticket", row.ticket);
    size_t tickets_before = platform.received("/api/sso/ticket").size();
    int64_t before = now_ms();

    HandoffResult result;
    SharedStore store = make_shared_store(dir, server.base_url());
    std::string log = stderr_of([&] { result = start_handoff("https://web.tovri.ir/app/x?y=1", store); });

    EXPECT_EQ(LAST_SIGNED_OUT_AT.load(), 4242);
    EXPECT_FALSE(lock_file_exists());
    EXPECT_EQ(platform.received("/api/sso/ticket").size() - tickets_before, row.ticket_requests);
    if (row.word.empty()) {
      ASSERT_TRUE(result.ok());
      EXPECT_EQ(result.address, session_url(kTicket, "/app/x?y=1", server.base_url()));
      EXPECT_EQ(log, "[tovri-signin] start: shared session \u2192 ticket hand-off\n");
      // back() is the latest request, the one this row sent. Its bearer is the access token from
      // the refresh reply, not the stored refresh token.
      EXPECT_EQ(platform.received("/api/sso/ticket").back().header("Authorization"),
                "Bearer fresh-access");
    } else {
      EXPECT_FALSE(result.ok());
      EXPECT_EQ(handoff_failure_word(result.failure), row.word);
      EXPECT_EQ(log, "[tovri-signin] start: own sign-in (" + row.word + ")\n");
    }

    auto record = stored();
    switch (row.record) {
      case RecordAfter::Old:
        ASSERT_TRUE(record);
        EXPECT_EQ(record->refresh_token, kOldRefresh);
        // The seeded record carries the time 1, so even a rewrite with the same token and a
        // current time would show.
        EXPECT_EQ(record->updated_at, 1);
        break;
      case RecordAfter::Rotated:
        ASSERT_TRUE(record);
        EXPECT_EQ(record->user_id, "user-1");
        EXPECT_EQ(record->refresh_token, kNewRefresh);
        EXPECT_GE(record->updated_at, before);
        break;
      // Both end with an empty vault; they differ only in whether the row began with a record.
      case RecordAfter::Deleted:
      case RecordAfter::None:
        EXPECT_FALSE(record);
        break;
    }
  }
}

TEST_F(Handoff, ABusyLockFallsBackAfterTheMarkerWasTaken) {
  store_record("user-1", kOldRefresh);
  write_marker("777\n");
  hold_lock_elsewhere();
  LAST_SIGNED_OUT_AT.store(0);
  SharedStore store = make_shared_store(dir, server.base_url());
  HandoffResult result;
  std::string log = stderr_of([&] { result = start_handoff("https://web.tovri.ir/", store); });
  EXPECT_EQ(result.failure, HandoffFailure::Busy);
  EXPECT_EQ(log, "[tovri-signin] start: own sign-in (busy)\n");
  // The marker is read before the wait for the lock ends in failure, so 777 arrives even though
  // the hand-off gives up.
  EXPECT_EQ(LAST_SIGNED_OUT_AT.load(), 777);
  EXPECT_TRUE(platform.received().empty());
  EXPECT_TRUE(lock_file_exists());
}

// The hand-off runs on the GUI thread: a FIFO at the marker's path must not
// hold it. A blocking read would wait for the writer that comes after 3 s.
TEST_F(Handoff, AFifoAtTheMarkerDoesNotHoldIt) {
  store_record("user-1", kOldRefresh);
  platform.script("/api/auth/refresh", refresh_ok());
  platform.script("/api/sso/ticket", ticket_ok());
  std::filesystem::create_directories(dir);
  const std::string fifo = dir + "/signed-out-at";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> done{false};
  // Nothing between here and join() may return early, as a fatal ASSERT would: destroying a
  // std::thread that is still joinable ends the program.
  std::thread late_writer([&] {
    // The writer comes after 3 s at the latest, so a blocked read fails the 2 s limit below and
    // does not hang the test.
    auto until = std::chrono::steady_clock::now() + 3s;
    while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
    // With O_NONBLOCK, opening a FIFO for writing fails at once if no reader has it open, so this
    // line cannot hang when the hand-off has already finished. If a reader is waiting, the open
    // and close release it with end-of-file.
    int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  });
  // Starts non-zero, so the 0 checked below has to come from the hand-off treating the FIFO as no
  // marker.
  LAST_SIGNED_OUT_AT.store(5);
  SharedStore store = make_shared_store(dir, server.base_url());
  HandoffResult result;
  auto start = std::chrono::steady_clock::now();
  (void)stderr_of([&] { result = start_handoff("https://web.tovri.ir/", store); });
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  done = true;
  late_writer.join();
  EXPECT_LT(elapsed, 2.0);
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(LAST_SIGNED_OUT_AT.load(), 0);
  EXPECT_FALSE(lock_file_exists());
}

// The literal holds one backslash after the slash. Browsers treat a backslash in a web address as
// a slash, so passing the path on unchanged could read as "//evil.example/x", which names another
// host. The expected path has a single leading slash, so "evil.example" is just its first segment.
TEST_F(Handoff, TheNextPathCannotNameAnotherHost) {
  store_record("user-1", kOldRefresh);
  platform.script("/api/auth/refresh", refresh_ok());
  platform.script("/api/sso/ticket", ticket_ok());
  SharedStore store = make_shared_store(dir, server.base_url());
  HandoffResult result;
  (void)stderr_of([&] { result = start_handoff("https://web.tovri.ir/\\evil.example/x", store); });
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.address, session_url(kTicket, "/evil.example/x", server.base_url()));
}

}  // namespace
}  // namespace signin

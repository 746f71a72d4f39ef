// The four sign-on exchanges against a fake platform on 127.0.0.1.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <vector>
#include <nlohmann/json.hpp>

#include "fake_platform.h"
#include "raw_reply_server.h"
#include "signin/exchanges.h"

namespace signin {
namespace {

using namespace std::chrono_literals;
using signin_fake::FakePlatform;
using signin_fake::LocalServer;
using signin_fake::Script;
using Clock = std::chrono::steady_clock;

const std::string kTicket16 = "0123456789abcdef";

class Exchanges : public ::testing::Test {
 protected:
  FakePlatform platform;
  LocalServer server{platform};
  SigninClient client = signin_client(server.base_url());
};

// Every status and body rule of the shared reply classification, run
// through mint_ticket (the exchange with the simplest required member).
TEST_F(Exchanges, RepliesAreClassifiedByStatusThenBody) {
  struct Row {
    int status;
    std::string body;
    std::optional<NetError> error;
  } rows[] = {
      {200, R"({"ticket":")" + kTicket16 + R"("})", std::nullopt},
      {201, R"({"ticket":")" + kTicket16 + R"(","extra":[1]})", std::nullopt},
      {401, R"({"ticket":")" + kTicket16 + R"("})", NetError::Unauthorized},
      {403, "not json at all", NetError::Unauthorized},
      {400, R"({"ticket":")" + kTicket16 + R"("})", NetError::Failed},
      {404, "", NetError::Failed},
      {429, "", NetError::Failed},
      {500, "", NetError::Failed},
      {302, "", NetError::Failed},
      {200, "", NetError::Malformed},
      {204, "", NetError::Malformed},
      {200, "null", NetError::Malformed},
      {200, "{not json", NetError::Malformed},
      {200, R"({"ticket":"0123456789abcde"})", NetError::Malformed},
      {200, R"({"ticket":1234567890123456789})", NetError::Malformed},
      {200, R"({"data":{"ticket":")" + kTicket16 + R"("}})", NetError::Malformed},
      {200, R"([")" + kTicket16 + R"("])", NetError::Malformed},
      // One JSON text with JSON white space around it, and nothing else.
      {200, " \t\r\n{\"ticket\":\"" + kTicket16 + "\"}\n ", std::nullopt},
      {200, "\xEF\xBB\xBF{\"ticket\":\"" + kTicket16 + "\"}", NetError::Malformed},
      {200, "{\"ticket\":\"" + kTicket16 + "\"}" + std::string(1, '\0') + "junk", NetError::Malformed},
      {200, "{\"ticket\":\"" + kTicket16 + "\"}" + std::string(1, '\0'), NetError::Malformed},
      {200, "{\"ticket\":\"" + kTicket16 + "\"}\u00a0", NetError::Malformed},
  };
  for (const Row& row : rows) {
    platform.script("/api/sso/ticket", Script{row.status, row.body});
    auto result = mint_ticket(client, "access-token");
    SCOPED_TRACE(std::to_string(row.status) + " " + row.body);
    if (row.error) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), *row.error);
    } else {
      ASSERT_TRUE(result.ok());
      EXPECT_EQ(result.value(), kTicket16);
    }
  }
}

TEST_F(Exchanges, MintSendsTheBearerTokenAndThePanel) {
  platform.script("/api/sso/ticket", Script{200, R"({"ticket":")" + kTicket16 + R"("})"});
  // Sent exactly as given (a server trims trailing blanks, so none here).
  ASSERT_TRUE(mint_ticket(client, " tok\ten").ok());
  auto sent = platform.received("/api/sso/ticket");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header("Authorization"), "Bearer  tok\ten");
  EXPECT_EQ(sent[0].header("User-Agent"), "TovriDesktop-Signin/0.1.0");
  EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
  EXPECT_EQ(sent[0].body, R"({"panel":"zolv-desktop"})");
}

TEST_F(Exchanges, AnAccessTokenThatCannotBeAHeaderIsNotSent) {
  platform.script("/api/sso/ticket", Script{200, R"({"ticket":")" + kTicket16 + R"("})"});
  for (const std::string& token : std::vector<std::string>{"a\nX-Injected: 1", "a\rb", std::string("a\0b", 3), "a\x7f", "\x01"}) {
    auto result = mint_ticket(client, token);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), NetError::Failed);
  }
  EXPECT_TRUE(platform.received().empty());
}

TEST_F(Exchanges, RefreshSendsTheTokenAndNeedsBothStrings) {
  struct Row {
    std::string body;
    bool ok;
  } rows[] = {
      {R"({"token":"acc","refreshToken":"new-refresh"})", true},
      {R"({"token":"","refreshToken":""})", true},
      {R"({"refreshToken":"new-refresh"})", false},
      {R"({"token":"acc"})", false},
      {R"({"token":"acc","refreshToken":7})", false},
      {R"({"token":null,"refreshToken":"r"})", false},
      {R"("token")", false},
  };
  for (const Row& row : rows) {
    platform.script("/api/auth/refresh", Script{200, row.body});
    auto result = refresh_session(client, "old-\"refresh\"");
    EXPECT_EQ(result.ok(), row.ok) << row.body;
    if (!result.ok()) {
      EXPECT_EQ(result.error(), NetError::Malformed) << row.body;
    }
  }
  auto first = platform.received("/api/auth/refresh").at(0);
  EXPECT_EQ(first.body, R"({"refreshToken":"old-\"refresh\""})");
  EXPECT_EQ(first.header("Authorization"), "");

  platform.script("/api/auth/refresh", Script{200, rows[0].body});
  auto result = refresh_session(client, "r");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value().token, "acc");
  EXPECT_EQ(result.value().refresh_token, "new-refresh");
}

TEST_F(Exchanges, ClientSessionNeedsAUserIdAndTwoStrings) {
  struct Row {
    std::string body;
    bool ok;
  } rows[] = {
      {R"({"user":{"id":"u1","name":"x"},"token":"t","refreshToken":"r"})", true},
      {R"({"user":{"id":"u1"},"token":"","refreshToken":""})", true},
      {R"({"user":{"id":""},"token":"t","refreshToken":"r"})", false},
      {R"({"user":{"id":5},"token":"t","refreshToken":"r"})", false},
      {R"({"user":"u1","token":"t","refreshToken":"r"})", false},
      {R"({"id":"u1","token":"t","refreshToken":"r"})", false},
      {R"({"user":{"id":"u1"},"refreshToken":"r"})", false},
      {R"({"user":{"id":"u1"},"token":"t"})", false},
  };
  for (const Row& row : rows) {
    platform.script("/api/sso/client-session", Script{200, row.body});
    auto result = fetch_client_session(client, "the ticket");
    EXPECT_EQ(result.ok(), row.ok) << row.body;
    if (result.ok()) {
      EXPECT_EQ(result.value().user_id, "u1");
    } else {
      EXPECT_EQ(result.error(), NetError::Malformed) << row.body;
    }
  }
  EXPECT_EQ(platform.received("/api/sso/client-session").at(0).body, R"({"ticket":"the ticket"})");
}

TEST_F(Exchanges, LogoutSendsEverywhereAndIgnoresTheAnswer) {
  for (int status : {200, 401, 500}) {
    platform.script("/api/auth/logout", Script{status, "{}"});
    logout_session(client, "refresh-token-1234");
  }
  auto sent = platform.received("/api/auth/logout");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].body, R"({"everywhere":true,"refreshToken":"refresh-token-1234"})");
}

// Mints through `client` and expects `error` once one 8 s limit ran out.
void expect_mint_error_after_eight_seconds(SigninClient& client, NetError error) {
  auto start = Clock::now();
  auto result = mint_ticket(client, "access");
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), error);
  EXPECT_GE(elapsed, 7.5);
  EXPECT_LT(elapsed, 10.5);
}

TEST_F(Exchanges, AStalledHeadFailsAfterEightSeconds) {
  platform.script("/api/sso/ticket", Script{200, R"({"ticket":")" + kTicket16 + R"("})", 20s});
  expect_mint_error_after_eight_seconds(client, NetError::Failed);
}

TEST_F(Exchanges, AStalledBodyIsMalformedAfterEightMoreSeconds) {
  platform.script("/api/sso/ticket", Script{200, R"({"ticket":")" + kTicket16 + R"("})", 0s, 20s});
  expect_mint_error_after_eight_seconds(client, NetError::Malformed);
}

TEST_F(Exchanges, AFailureStatusIsNotWaitedForItsBody) {
  // The body would take 20 s; a 401 is classified from its head alone.
  platform.script("/api/sso/ticket", Script{401, R"({"error":"no"})", 0s, 20s});
  auto start = Clock::now();
  auto result = mint_ticket(client, "access");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), NetError::Unauthorized);
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0);
}

// A reply of `size` bytes in all: the ticket followed by blanks, so that
// only its size is wrong.
Script ticket_padded_to(size_t size) {
  Script script{200, R"({"ticket":")" + kTicket16 + R"("})"};
  script.trailing_blanks = size - script.body.size();
  return script;
}

TEST_F(Exchanges, ABodyLargerThanOneMebibyteIsMalformed) {
  constexpr size_t kMiB = size_t{1} << 20;
  Script endless = ticket_padded_to(kMiB);
  endless.trailing_blanks = 0;
  endless.endless = true;
  struct Row {
    const char* name;
    Script script;
    bool ok;
  } rows[] = {
      {"exactly 1 MiB", ticket_padded_to(kMiB), true},
      {"1 MiB and one byte", ticket_padded_to(kMiB + 1), false},
      {"50 MB", ticket_padded_to(50'000'000), false},
      {"endless", endless, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform.script("/api/sso/ticket", row.script);
    auto start = Clock::now();
    auto result = mint_ticket(client, "access");
    // Reading stops at the limit, long before the body's time-out.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 4.0);
    ASSERT_EQ(result.ok(), row.ok);
    if (!row.ok) {
      EXPECT_EQ(result.error(), NetError::Malformed);
    }
  }
}

long peak_memory_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The fake makes its blanks as it sends them; what the peak gains is the
// client's. A generous bound: an unbounded reader buffers all 50 MB.
TEST_F(Exchanges, ALargeReplyCostsLittleMemory) {
  const long before = peak_memory_kib();
  platform.script("/api/sso/ticket", ticket_padded_to(50'000'000));
  auto result = mint_ticket(client, "access");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), NetError::Malformed);
  const long gained = peak_memory_kib() - before;
  std::printf("peak memory gained by a 50 MB reply: %ld KiB\n", gained);
  EXPECT_LT(gained, 16 * 1024);
}

// The fake answers with these heads as they stand.
TEST(ExchangesRawReplies, OnlyTheFinalHeadIsTheReply) {
  const std::string ticket_body = R"({"ticket":")" + kTicket16 + R"("})";
  const std::string final_head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                 "Content-Length: " + std::to_string(ticket_body.size()) +
                                 "\r\n\r\n";
  const std::string early_hints = "HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n";
  const std::string go_on = "HTTP/1.1 100 Continue\r\n\r\n";
  for (const std::string& heads : {early_hints, go_on + early_hints + early_hints}) {
    signin_fake::RawReplyServer server(heads + final_head + ticket_body);
    SigninClient client = signin_client(server.base_url());
    auto result = mint_ticket(client, "access");
    ASSERT_TRUE(result.ok()) << heads;
    EXPECT_EQ(result.value(), kTicket16);
  }
}

TEST(ExchangesRawReplies, EarlyHintsWithoutAFinalHeadFailAfterEightSeconds) {
  signin_fake::RawReplyServer server("HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n");
  SigninClient client = signin_client(server.base_url());
  expect_mint_error_after_eight_seconds(client, NetError::Failed);
  EXPECT_EQ(server.targets(), std::vector<std::string>{"/api/sso/ticket"});
}

TEST(ExchangesUnreachable, NothingListensOnThePort) {
  // A port that was free a moment ago and has nobody listening now.
  std::string base;
  {
    FakePlatform platform;
    LocalServer server(platform);
    base = server.base_url();
  }
  SigninClient client = signin_client(base);
  auto ticket = mint_ticket(client, "access");
  ASSERT_FALSE(ticket.ok());
  EXPECT_EQ(ticket.error(), NetError::Failed);
  auto refreshed = refresh_session(client, "refresh");
  ASSERT_FALSE(refreshed.ok());
  EXPECT_EQ(refreshed.error(), NetError::Failed);
  auto session = fetch_client_session(client, "ticket");
  ASSERT_FALSE(session.ok());
  EXPECT_EQ(session.error(), NetError::Failed);
  logout_session(client, "refresh");  // returns normally
}

}  // namespace
}  // namespace signin

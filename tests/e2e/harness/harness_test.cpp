// Checks the end-to-end harness itself, inside run-e2e: the world the runner
// builds, the fake platform as real clients (libcurl, a WebKit web view) see
// it, the program launcher and the fake spd-say.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/settings.h"
#include "e2e/e2e_environment.h"
#include "e2e/fake_platform.h"
#include "e2e/program_under_test.h"
#include "e2e/spd_say_log.h"

namespace {

using namespace std::chrono_literals;

std::string host_of(const std::string& origin) {
  std::string host = origin.substr(origin.find("://") + 3);
  return host.substr(0, host.find_first_of(":/"));
}

// A std::string must not be built from a null pointer, which getenv returns for an unset name.
// Unset and empty look alike to the caller.
std::string env_or_empty(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : value;
}

// `code` tells whether the transfer worked and `status` what the server said. A 404 therefore
// still has CURLE_OK, while a failed handshake leaves status at 0.
struct CurlReply {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  std::string error;
};

// libcurl may hand over the body in several pieces without a closing zero, so each is appended by
// length. Returning any other count than the one received would make libcurl abort the transfer.
size_t append_body(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// One request with libcurl's default trust (the system bundle) and
// verification on, as the sign-in client makes them.
CurlReply fetch(const std::string& url, const std::string& post_body = {}) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  CurlReply reply;
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 10L);
  // Declared outside the `if` because libcurl keeps only the pointer to the list, which has to
  // live until the request has been performed.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
  if (!post_body.empty()) {
    headers.reset(curl_slist_append(nullptr, "Content-Type: application/json"));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    // This option also turns the request into a POST. The body is not copied, which is fine as
    // post_body outlives the call, and its length is taken up to the first zero byte.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, post_body.c_str());
  }
  reply.code = curl_easy_perform(curl.get());
  reply.error = error;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.status);
  return reply;
}

class HarnessTest : public ::testing::Test {
 protected:
  // Stands in SetUp so that each test built on this fixture meets the check before its own body
  // runs.
  void SetUp() override { E2E_REQUIRE_RUNNER(); }
};

TEST_F(HarnessTest, GivesTheTestAFreshUserAndSession) {
  const e2e::Environment& env = e2e::environment();
  // The slash at the end keeps a sibling such as "/x/run10" from passing as inside "/x/run1".
  // rfind(root, 0) looks at position 0 only, so a result of 0 means "starts with".
  const std::string root = env.root + "/";
  EXPECT_EQ(env_or_empty("HOME").rfind(root, 0), 0u) << env_or_empty("HOME");
  EXPECT_EQ(env_or_empty("TMPDIR").rfind(root, 0), 0u) << env_or_empty("TMPDIR");
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    std::string value = env_or_empty(name);
    EXPECT_EQ(value.rfind(env_or_empty("HOME") + "/", 0), 0u) << name << "=" << value;
    EXPECT_TRUE(std::filesystem::is_directory(value)) << name << "=" << value;
  }
  struct stat runtime {};
  // An unset variable becomes an empty path, on which stat fails, so the test stops before it
  // reads `runtime`. The mode has to be exactly 0700 and the owner the current user.
  ASSERT_EQ(::stat(env_or_empty("XDG_RUNTIME_DIR").c_str(), &runtime), 0);
  EXPECT_EQ(runtime.st_mode & 0777, 0700u);
  EXPECT_EQ(runtime.st_uid, ::getuid());
  EXPECT_FALSE(env_or_empty("DISPLAY").empty());
  EXPECT_FALSE(env_or_empty("DBUS_SESSION_BUS_ADDRESS").empty());
}

TEST_F(HarnessTest, PlatformNamesResolveToLoopback) {
  const auto& hosts = e2e::environment().hosts;
  for (const std::string& expected :
       {host_of(base::settings::kBaseUrl), host_of(base::settings::kSisterOrigin),
        "deep.sub." + std::string(base::settings::kPlatformDomain), std::string("foreign.example")}) {
    EXPECT_NE(std::find(hosts.begin(), hosts.end(), expected), hosts.end()) << expected;
  }
  for (const std::string& host : hosts) {
    addrinfo hints{};
    // With a socket type set, each address is listed once instead of once per type. The family is
    // left open on purpose, so that an IPv6 answer would show up and fail below.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    ASSERT_EQ(::getaddrinfo(host.c_str(), "443", &hints, &found), 0) << host;
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
      // An ASSERT and not an EXPECT, because the cast to sockaddr_in below is valid only for an
      // IPv4 entry.
      ASSERT_EQ(a->ai_family, AF_INET) << host;
      char text[INET_ADDRSTRLEN] = {};
      ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, text,
                  sizeof text);
      EXPECT_STREQ(text, "127.0.0.1") << host;
    }
    ::freeaddrinfo(found);
  }
}

TEST_F(HarnessTest, KeyringStoresAndFindsASecret) {
  // printf adds no newline, so the lookup must give back exactly these six characters. The status
  // of a pipeline is that of its last command, here secret-tool. Storing and finding are separate
  // processes, so the secret has to come from the keyring.
  e2e::ProgramUnderTest store(
      "sh", {"-c", "printf s3cret | secret-tool store --label=t service e2e-test user u1"});
  ASSERT_TRUE(store.start().ok());
  ASSERT_EQ(store.wait_for_exit(20s), e2e::ExitStatus{}) << store.summary();

  e2e::ProgramUnderTest lookup("secret-tool", {"lookup", "service", "e2e-test", "user", "u1"});
  ASSERT_TRUE(lookup.start().ok());
  ASSERT_EQ(lookup.wait_for_exit(20s), e2e::ExitStatus{}) << lookup.summary();
  EXPECT_EQ(lookup.stdout_text(), "s3cret");
}

class FakePlatformTest : public HarnessTest {
 protected:
  void SetUp() override {
    HarnessTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function. Without this check the
    // platform would be started all the same.
    if (HasFatalFailure()) return;
    m_platform.serve("/hello", "<p>hello</p>");
    auto started = m_platform.start();
    ASSERT_TRUE(started.ok()) << started.error();
  }

  // gtest builds a new fixture object for every test, so pages, requests and reports do not carry
  // over from one test to the next.
  e2e::FakePlatform m_platform;
};

TEST_F(FakePlatformTest, RealClientReachesItOnEveryNameAndTrustsIt) {
  const std::string domain = base::settings::kPlatformDomain;
  struct Row {
    std::string url;
    std::string scheme;
    std::string host;
  };
  const std::vector<Row> rows = {
      {std::string(base::settings::kBaseUrl) + "/hello?x=1", "https",
       host_of(base::settings::kBaseUrl)},
      {std::string(base::settings::kSisterOrigin) + "/hello?x=1", "https",
       host_of(base::settings::kSisterOrigin)},
      {"https://deep.sub." + domain + "/hello?x=1", "https", "deep.sub." + domain},
      {"https://a.b.c." + domain + "/hello?x=1", "https", "a.b.c." + domain},
      {"https://foreign.example/hello?x=1", "https", "foreign.example"},
      {"https://evil-tovri.example/hello?x=1", "https", "evil-tovri.example"},
      {"http://" + host_of(base::settings::kBaseUrl) + "/hello?x=1", "http",
       host_of(base::settings::kBaseUrl)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.url);
    CurlReply reply = fetch(row.url);
    ASSERT_EQ(reply.code, CURLE_OK) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "<p>hello</p>");
    // A request is recorded before its answer is sent.
    const std::vector<e2e::RecordedRequest> requests = m_platform.requests();
    ASSERT_FALSE(requests.empty());
    const e2e::RecordedRequest* seen = &requests.back();
    EXPECT_EQ(seen->host, row.host);
    EXPECT_EQ(seen->scheme, row.scheme);
    EXPECT_EQ(seen->method, "GET");
    EXPECT_EQ(seen->path, "/hello");
    // `target` keeps the query as it was sent, while `path` has it cut off and `query` has it
    // parsed.
    EXPECT_EQ(seen->target, "/hello?x=1");
    EXPECT_EQ(seen->query.find("x")->second, "1");
    EXPECT_EQ(seen->status, 200);
  }
}

// Without this, the rows above could pass with verification switched off.
TEST_F(FakePlatformTest, CertificateDoesNotCoverOtherNames) {
  CurlReply reply = fetch("https://localhost/hello");
  // The exact code matters: with nothing listening, libcurl would report a failed connection
  // instead. The refusal must come from checking the certificate.
  EXPECT_EQ(reply.code, CURLE_PEER_FAILED_VERIFICATION) << reply.error;
}

TEST_F(FakePlatformTest, PageForOneHostWinsOverPageForAnyHost) {
  const std::string web = host_of(base::settings::kBaseUrl);
  m_platform.serve("/who", "any host");
  e2e::Page web_page("web host");
  web_page.host = web;
  m_platform.serve("/who", web_page);
  EXPECT_EQ(fetch("https://" + web + "/who").body, "web host");
  // The page for any host still answers on the other name, so the host's own page was added beside
  // it and did not overwrite it.
  EXPECT_EQ(fetch(std::string(base::settings::kSisterOrigin) + "/who").body, "any host");

  e2e::Page replacement("replaced", "text/plain");
  replacement.status = 201;
  replacement.host = web;
  // The same path and host a second time replaces the earlier page, with its status, while the
  // server is running.
  m_platform.serve("/who", replacement);
  CurlReply replaced = fetch("https://" + web + "/who");
  EXPECT_EQ(replaced.status, 201);
  EXPECT_EQ(replaced.body, "replaced");
}

TEST_F(FakePlatformTest, UnknownPathIsRecordedAsNotFound) {
  EXPECT_EQ(fetch(std::string(base::settings::kBaseUrl) + "/nothing-here").status, 404);
  auto seen = m_platform.wait_for_request(
      [](const e2e::RecordedRequest& r) { return r.path == "/nothing-here"; }, 5s);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->status, 404);
}

TEST_F(FakePlatformTest, ReportEndpointKeepsJsonAndRefusesTheRest) {
  const std::string report_url = std::string(base::settings::kBaseUrl) + "/__report";
  EXPECT_EQ(fetch(report_url, R"({"step": 1})").status, 204);
  EXPECT_EQ(fetch(report_url, R"({"step": 2, "ok": true})").status, 204);
  EXPECT_EQ(fetch(report_url, "{not json").status, 400);

  // value("step", 0) falls back to 0 for a report without a step, so such a report is passed over.
  // The match is the second report, which shows that the wait does not stop at the first.
  auto second = m_platform.wait_for_report(
      [](const nlohmann::json& r) { return r.value("step", 0) == 2; }, 5s);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ((*second)["ok"], true);
  // Three bodies were posted and two are kept, so the one answered with 400 left no report.
  EXPECT_EQ(m_platform.reports().size(), 2u);
  // Nothing will match here, so the whole time-out is spent waiting, which is why it is only 200
  // ms.
  EXPECT_FALSE(m_platform.wait_for_report(
                   [](const nlohmann::json& r) { return r.value("step", 0) == 3; }, 200ms)
                   .has_value());
  auto posted = m_platform.wait_for_request(
      [](const e2e::RecordedRequest& r) { return r.method == "POST"; }, 5s);
  ASSERT_TRUE(posted.has_value());
  // All three posts fit the condition, and the earliest is the one returned.
  EXPECT_EQ(posted->body, R"({"step": 1})");
  EXPECT_EQ(posted->headers.find("content-type")->second, "application/json");
}

TEST_F(HarnessTest, RoutesMountedBeforeStartComeFirst) {
  e2e::FakePlatform platform;
  // The route has to be mounted before start(). That is why this test uses the bare HarnessTest:
  // FakePlatformTest has already started its platform when the test body begins.
  platform.https_server().Get("/custom", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("mounted", "text/plain");
  });
  platform.serve("/custom", "page");
  ASSERT_TRUE(platform.start().ok());
  CurlReply reply = fetch(std::string(base::settings::kBaseUrl) + "/custom");
  EXPECT_EQ(reply.body, "mounted") << reply.error;
  // A mounted route bypasses the served pages but not the recording of requests.
  EXPECT_TRUE(platform
                  .wait_for_request(
                      [](const e2e::RecordedRequest& r) { return r.path == "/custom"; }, 5s)
                  .has_value());
}

// `first` stays alive to the end of the test and holds the ports, so the error of `second` has to
// name port 443.
TEST_F(HarnessTest, SecondPlatformCannotTakeThePorts) {
  e2e::FakePlatform first;
  ASSERT_TRUE(first.start().ok());
  e2e::FakePlatform second;
  auto started = second.start();
  ASSERT_FALSE(started.ok());
  EXPECT_NE(started.error().find("443"), std::string::npos) << started.error();
}

// The page reports what it saw; a web view that does not trust the test CA
// (WebKit reads it through glib-networking) never gets that far.
TEST_F(FakePlatformTest, WebViewLoadsAnHttpsPageThatReportsBack) {
  m_platform.serve("/probe.html",
                   std::string("<!doctype html><script>") + e2e::kReportScript +
                       "__e2eReport({href: location.href, secure: window.isSecureContext});"
                       "</script>");
  // Both addresses get the same page, and the differing href tells their reports apart. Reports
  // are kept, so without that difference the second round could be satisfied by the first one's
  // report.
  for (const std::string& url :
       {std::string(base::settings::kBaseUrl) + "/probe.html?n=1",
        "https://deep.sub." + std::string(base::settings::kPlatformDomain) + "/probe.html?n=2"}) {
    SCOPED_TRACE(url);
    e2e::ProgramUnderTest view(E2E_PROGRAM_E2E_WEBVIEW_PROBE, {url});
    ASSERT_TRUE(view.start().ok());
    auto report = m_platform.wait_for_report(
        [&](const nlohmann::json& r) { return r.value("href", "") == url; }, 60s);
    ASSERT_TRUE(report.has_value()) << view.summary();
    EXPECT_EQ((*report)["secure"], true);
    // The probe is meant to stay open after loading, so an exit at this point would be a crash or
    // an early end.
    EXPECT_TRUE(view.running()) << view.summary();
  }
}

TEST_F(FakePlatformTest, WebViewRefusesANameOutsideTheCertificate) {
  e2e::ProgramUnderTest view(E2E_PROGRAM_E2E_WEBVIEW_PROBE, {"https://localhost/hello"});
  ASSERT_TRUE(view.start().ok());
  auto status = view.wait_for_exit(60s);
  ASSERT_TRUE(status.has_value()) << view.summary();
  // Only a regular exit with 2 passes. A signal or another code fails here, and a view that is
  // still open after 60 s fails at the line before.
  EXPECT_TRUE(status->exited_with(2)) << view.summary();
}

TEST_F(HarnessTest, ProgramStatusAndOutputAreCaptured) {
  struct Row {
    std::string script;
    e2e::ExitStatus status;
    std::string out;
    std::string err;
  };
  // An empty ExitStatus means a regular exit with 0. In the third row `$$` is the shell itself, so
  // the program dies by a signal instead of exiting with a code. The last row proves that standard
  // input is at its end from the start, so a program that reads it cannot hang.
  const std::vector<Row> rows = {
      {"echo out; echo err >&2", {}, "out\n", "err\n"},
      {"printf x; exit 3", {e2e::ExitStatus::Kind::Exited, 3}, "x", ""},
      {"kill -ABRT $$", {e2e::ExitStatus::Kind::Signaled, SIGABRT}, "", ""},
      {"if read line; then echo line; else echo eof; fi", {}, "eof\n", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    e2e::ProgramUnderTest program("/bin/sh", {"-c", row.script});
    ASSERT_TRUE(program.start().ok());
    EXPECT_EQ(program.wait_for_exit(10s), row.status);
    EXPECT_EQ(program.stdout_text(), row.out);
    EXPECT_EQ(program.stderr_text(), row.err);
  }
}

TEST_F(HarnessTest, ProgramEnvironmentIsTheTestsWithChanges) {
  ::setenv("E2E_HARNESS_KEPT", "kept", 1);
  ::setenv("E2E_HARNESS_DROPPED", "dropped", 1);
  e2e::ProgramUnderTest program(
      "/bin/sh", {"-c", "echo \"$E2E_HARNESS_KEPT|${E2E_HARNESS_DROPPED-unset}|$E2E_HARNESS_NEW\""});
  program.unset_env("E2E_HARNESS_DROPPED");
  program.set_env("E2E_HARNESS_NEW", "new value");
  ASSERT_TRUE(program.start().ok());
  ASSERT_EQ(program.wait_for_exit(10s), e2e::ExitStatus{});
  EXPECT_EQ(program.stdout_text(), "kept|unset|new value\n");
}

TEST_F(HarnessTest, ProgramNotOnPathFailsToStart) {
  e2e::ProgramUnderTest program("e2e-no-such-program");
  auto started = program.start();
  ASSERT_FALSE(started.ok());
  EXPECT_NE(started.error().find("e2e-no-such-program"), std::string::npos);
  // With no process ever started there is no status to give, so the wait returns empty.
  EXPECT_FALSE(program.wait_for_exit(10ms).has_value());
}

TEST_F(HarnessTest, StopEndsTheProgramAndItsHelpers) {
  // The helper stands for a web-view process that the program leaves behind.
  e2e::ProgramUnderTest program("/bin/sh", {"-c", "sleep 300 & echo $!; wait"});
  ASSERT_TRUE(program.start().ok());
  std::string helper;
  // The id arrives through a pipe at some later moment, so the output is polled for up to about 5
  // s.
  for (int i = 0; i < 500 && helper.empty(); ++i) {
    helper = program.stdout_text();
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_FALSE(helper.empty());
  EXPECT_FALSE(program.wait_for_exit(100ms).has_value());
  EXPECT_TRUE(program.running());

  auto status = program.stop();
  ASSERT_TRUE(status.has_value());
  // Dying by SIGTERM shows that the first, gentle signal was enough and no SIGKILL was needed.
  EXPECT_TRUE(status->killed_by(SIGTERM)) << *status;
  // stoi stops at the newline that echo added, so "123\n" gives "/proc/123".
  const std::string helper_proc = "/proc/" + std::to_string(std::stoi(helper));
  bool gone = false;
  // A process that has ended keeps its /proc entry until its parent collects it. The helper's
  // shell is gone too, so that can take a moment, and the check is repeated.
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = !std::filesystem::exists(helper_proc);
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(gone) << "helper " << helper << " outlived stop()";
}

TEST_F(HarnessTest, FakeSpdSayRecordsEveryCallWordForWord) {
  const std::string log = e2e::environment().root + "/spd-say-words.log";
  // The log is compared as a whole at the end, so lines left from before would count as calls.
  std::filesystem::remove(log);
  // These are arguments that a log split at spaces or lines would garble: an empty one, one with a
  // newline, quotes and a backslash, text beyond ASCII, and a call with no arguments at all.
  const std::vector<std::vector<std::string>> calls = {
      {"-C"},
      {"-l", "fa", "سلام دنیا"},
      {"two words", "", "line\nbreak", "quote \" and \\ slash"},
      {},
  };
  for (const auto& args : calls) {
    e2e::ProgramUnderTest say("spd-say", args);
    say.set_env("E2E_SPD_SAY_LOG", log);
    ASSERT_TRUE(say.start().ok());
    // Each call has ended before the next one starts, so the order in the log is the order of
    // `calls`.
    ASSERT_EQ(say.wait_for_exit(10s), e2e::ExitStatus{}) << say.summary();
  }
  EXPECT_EQ(e2e::read_spd_say_calls(log), calls);
}

TEST_F(HarnessTest, FakeSpdSayComesFirstOnPathAndCanBeLeftOut) {
  const e2e::Environment& env = e2e::environment();
  ASSERT_FALSE(env.fake_bin.empty());
  // `command -v` prints the first match on PATH, so the output shows which spd-say a program would
  // really run.
  e2e::ProgramUnderTest with_fakes("/bin/sh", {"-c", "command -v spd-say"});
  ASSERT_TRUE(with_fakes.start().ok());
  ASSERT_EQ(with_fakes.wait_for_exit(10s), e2e::ExitStatus{});
  EXPECT_EQ(with_fakes.stdout_text(), env.fake_bin + "/spd-say\n");

  // The fallback keeps the exit status at 0 whether or not the machine has a real spd-say. Either
  // answer passes as long as it does not start with the fake directory.
  e2e::ProgramUnderTest without("/bin/sh", {"-c", "command -v spd-say || echo none"});
  without.set_env("PATH", env.path_without_fakes);
  ASSERT_TRUE(without.start().ok());
  ASSERT_EQ(without.wait_for_exit(10s), e2e::ExitStatus{});
  EXPECT_NE(without.stdout_text().rfind(env.fake_bin, 0), 0u)
      << without.stdout_text();
}

}  // namespace

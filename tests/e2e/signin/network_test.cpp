// The sign-on client of the real shell under network faults: name servers
// that never answer, a proxy from the environment, replies without a size.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "e2e/connect_relay.h"
#include "e2e/e2e_environment.h"
#include "signin/store_dir.h"
#include "signin_e2e.h"

namespace signin_e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The clock is steady, so a change of the system time during a run does not distort the measured
// seconds.
double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// UDP sockets on port 53 of three loopback addresses that take every query
// and answer none.
class SilentNameServers {
 public:
  // Stops at the first address that cannot be bound and leaves the reason in error(), which a test
  // has to check before it uses the servers. Sockets bound up to then stay in m_fds and are closed
  // by the destructor.
  SilentNameServers() {
    for (const char* address : {"127.84.0.1", "127.84.0.2", "127.84.0.3"}) {
      // Close-on-exec keeps the sockets out of the programs the test starts.
      int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      sockaddr_in where{};
      where.sin_family = AF_INET;
      where.sin_port = htons(53);
      ::inet_pton(AF_INET, address, &where.sin_addr);
      // Port 53 is a privileged port, so the bind can fail for lack of rights. The message is
      // built before the close, which could overwrite errno.
      if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
        m_error = std::string("cannot bind ") + address + ":53: " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return;
      }
      // The socket is bound but never read. Queries are taken in by the kernel without a reply and
      // without a \"port unreachable\" error, so a resolver has to sit out its own time-outs
      // instead of failing at once.
      m_fds.push_back(fd);
      m_resolv_conf += std::string("nameserver ") + address + "\n";
    }
  }
  ~SilentNameServers() {
    for (int fd : m_fds) ::close(fd);
  }
  // A copy would close the same descriptors a second time.
  SilentNameServers(const SilentNameServers&) = delete;
  SilentNameServers& operator=(const SilentNameServers&) = delete;

  const std::string& error() const { return m_error; }
  const std::string& resolv_conf() const { return m_resolv_conf; }

 private:
  std::vector<int> m_fds;
  std::string m_error;
  std::string m_resolv_conf;
};

// The temporary stream is closed at the end of the statement, so the text is on disk before a
// program that reads it starts.
void write_file(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// The command that runs `args` in a mount namespace of its own whose
// /etc/hosts knows no platform host and whose host names are looked up in
// that file and then at `servers` only.
std::vector<std::string> without_platform_names(const SilentNameServers& servers,
                                                std::vector<std::string> args) {
  // The three files lie under the runner's root and are bound over those in /etc within the new
  // namespace, so the originals stay untouched.
  const fs::path dir = fs::path(e2e::environment().root) / "no-platform-names";
  fs::create_directories(dir);
  write_file(dir / "hosts", "127.0.0.1 localhost\n::1 localhost\n");
  write_file(dir / "resolv.conf", servers.resolv_conf());
  write_file(dir / "nsswitch.conf",
             "passwd: files\ngroup: files\nshadow: files\nhosts: files dns\n"
             "networks: files\nprotocols: files\nservices: files\n");
  // These are arguments for `unshare`. The second \"sh\" becomes $0, so the three files are $1 to
  // $3, and after `shift 3` the program and its arguments are left. `exec` puts the program in the
  // shell's place, so its exit status is the one the test sees. Private propagation keeps the
  // mounts from spreading to the namespace of the runner.
  std::vector<std::string> command = {
      "--mount", "--propagation", "private", "--", "sh", "-c",
      "mount --bind \"$1\" /etc/hosts && mount --bind \"$2\" /etc/resolv.conf && "
      "mount --bind \"$3\" /etc/nsswitch.conf && shift 3 && exec \"$@\"",
      "sh", (dir / "hosts").string(), (dir / "resolv.conf").string(),
      (dir / "nsswitch.conf").string()};
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// Seconds since the device lock file was last touched, or nothing when
// there is none.
std::optional<double> lock_age() {
  struct stat info{};
  // No lock file is a normal state before the lock is taken and after it is released, so it gives
  // an empty value and not a failure.
  if (::stat(signin::join_path(signin::signin_dir(), "device.lock").c_str(), &info) != 0) {
    return std::nullopt;
  }
  timespec now{};
  // File times are wall-clock times, so this needs the realtime clock and not the steady one.
  clock_gettime(CLOCK_REALTIME, &now);
  // The nanosecond part may be negative and then corrects the whole seconds: with a file time of
  // 8.9 s and a current time of 10.2 s this is 2 - 0.7 = 1.3 s.
  return static_cast<double>(now.tv_sec - info.st_mtim.tv_sec) +
         static_cast<double>(now.tv_nsec - info.st_mtim.tv_nsec) / 1e9;
}

struct WatchedRun {
  // Empty when the program was still running at the time limit.
  std::optional<e2e::ExitStatus> status;
  double seconds = 0;
  double oldest_lock = 0;  // the largest lock file age seen while it ran
};

// Waits for `program` to end, looking at the device lock file meanwhile.
WatchedRun watch_until_exit(e2e::ProgramUnderTest& program, Clock::time_point started,
                            std::chrono::seconds timeout) {
  WatchedRun run;
  // The wait of zero only asks whether the program has ended, so the loop can sample the lock's
  // age about every 20 ms. A touch of the file resets the age, and the maximum is therefore the
  // longest gap seen between touches.
  while (!(run.status = program.wait_for_exit(std::chrono::milliseconds(0)))) {
    if (auto age = lock_age()) run.oldest_lock = std::max(run.oldest_lock, *age);
    // Gives up without stopping the program; TearDown does that, since the program belongs to
    // m_programs.
    if (Clock::now() - started > timeout) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.seconds = seconds_since(started);
  return run;
}

const std::string kPlatformHost = kBase.substr(kBase.find("://") + 3);

class SigninNetwork : public SigninE2e {
 protected:
  void script_platform() override { m_signon.script("/api/auth/logout", {204, ""}); }

  // Creates the program without starting it, so that its environment can still be changed. The
  // reference stays valid when m_programs grows, because the vector holds pointers. TearDown stops
  // the program and searches its output for secrets.
  e2e::ProgramUnderTest& program(std::string path, std::vector<std::string> args) {
    m_programs.push_back(std::make_unique<e2e::ProgramUnderTest>(std::move(path), std::move(args)));
    return *m_programs.back();
  }

  // Has to run before start(). Both spellings are set because programs differ in which one they
  // read, and the other variables are removed because an inherited value could exempt the host
  // from the proxy or name a different one.
  static void use_proxy(e2e::ProgramUnderTest& program, const e2e::ConnectRelay& relay) {
    for (const char* name : {"https_proxy", "HTTPS_PROXY"}) program.set_env(name, relay.proxy_url());
    for (const char* name : {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"}) {
      program.unset_env(name);
    }
  }
};

TEST_F(SigninNetwork, SignOutWhileNoNameServerAnswersEndsAtTheConnectTimeOut) {
  SilentNameServers servers;
  ASSERT_EQ(servers.error(), "");
  store_record(kUserId, kStoredRefresh);
  auto& signout = program("unshare", without_platform_names(
                                         servers, {E2E_PROGRAM_TOVRI_MEROVANE, "--tovri-signout"}));
  auto started = Clock::now();
  ASSERT_TRUE(signout.start().ok());
  WatchedRun run = watch_until_exit(signout, started, std::chrono::seconds(60));
  std::printf("sign-out with silent name servers: %.2f s, oldest lock file %.2f s\n", run.seconds,
              run.oldest_lock);
  // The status is tested first because it is empty after a time-out.
  ASSERT_TRUE(run.status && run.status->exited_with(0)) << signout.summary();
  EXPECT_EQ(signout.stdout_text(), "shared sign-in: signed out (record removed)\n");
  // The lookup was stuck (nothing reached the platform) and was given up at
  // the connect time-out, not when the resolver gave up.
  EXPECT_TRUE(m_signon.received().empty());
  EXPECT_GE(run.seconds, 3.5);
  EXPECT_LT(run.seconds, 6.5);
  // No peer could have judged the lock stale and taken it meanwhile.
  EXPECT_LT(run.oldest_lock, 20.0);
  EXPECT_FALSE(stored_record());
  // SetUp deleted the marker file, so a positive value was written by this run.
  EXPECT_GT(marker(), 0);
}

TEST_F(SigninNetwork, SignOutThroughAProxyReachesThePlatform) {
  e2e::ConnectRelay relay;
  ASSERT_TRUE(relay.start().ok());
  store_record(kUserId, kStoredRefresh);
  auto& signout = program(E2E_PROGRAM_TOVRI_MEROVANE, {"--tovri-signout"});
  use_proxy(signout, relay);
  auto started = Clock::now();
  ASSERT_TRUE(signout.start().ok());
  auto status = signout.wait_for_exit(std::chrono::seconds(30));
  std::printf("sign-out through a proxy: %.2f s\n", seconds_since(started));
  ASSERT_TRUE(status && status->exited_with(0)) << signout.summary();
  EXPECT_EQ(signout.stdout_text(), "shared sign-in: signed out (record removed)\n");
  // Comparing the whole list demands exactly one tunnel, and that one to the platform's HTTPS
  // port.
  EXPECT_EQ(relay.targets(), std::vector<std::string>{kPlatformHost + ":443"});
  auto logouts = m_signon.received("/api/auth/logout");
  ASSERT_EQ(logouts.size(), 1u);
  EXPECT_EQ(logouts[0].body, R"({"everywhere":true,"refreshToken":")" + kStoredRefresh + R"("})");
  EXPECT_FALSE(stored_record());
}

TEST_F(SigninNetwork, AStalledHeadThroughAProxyIsUnavailable) {
  e2e::ConnectRelay relay;
  ASSERT_TRUE(relay.start().ok());
  m_signon.script("/api/sso/ticket", {200, ticket_reply(kMintedTicket), std::chrono::seconds(30)});
  serve_panel({{"1", plan({step("tovri_signin_mint", json{{"access", kPageAccess}})})}});
  // Built by hand because start_shell starts the program at once and use_proxy has to come first.
  // m_shell is set so that a failed wait can show this program's summary.
  m_programs.push_back(std::make_unique<e2e::ProgramUnderTest>(
      E2E_PROGRAM_TOVRI_MEROVANE, std::vector<std::string>{start_address("1")}));
  m_shell = m_programs.back().get();
  use_proxy(*m_shell, relay);
  ASSERT_TRUE(m_shell->start().ok());
  auto report = wait_for_plan("1");
  ASSERT_TRUE(report);
  EXPECT_EQ(outcome((*report)["results"][0]), "error: unavailable");
  // The stalled request reached the platform and was not sent a second time.
  EXPECT_EQ(m_signon.received("/api/sso/ticket").size(), 1u);
  auto targets = relay.targets();
  EXPECT_NE(std::find(targets.begin(), targets.end(), kPlatformHost + ":443"), targets.end());
  EXPECT_FALSE(stored_record());
}

// The page's mint in the real shell against ticket replies of three sizes;
// the shell's peak memory is measured for each.
TEST_F(SigninNetwork, AReplyLargerThanOneMebibyteIsABadReply) {
  m_signon.script("/api/sso/client-session",
                  {200, client_session_reply(kUserId, kSessionAccess, kSessionRefresh)});
  signin_fake::Script fifty_mb{200, ticket_reply(kMintedTicket)};
  // Fills the body up to 50,000,000 bytes in total. Blanks after a JSON value keep it valid, so
  // the size is what makes this reply a bad one.
  fifty_mb.trailing_blanks = 50'000'000 - fifty_mb.body.size();
  signin_fake::Script endless{200, ticket_reply(kMintedTicket)};
  endless.endless = true;
  struct Row {
    std::string key;
    signin_fake::Script ticket;
    std::string outcome;
    long peak_kib = 0;
  } rows[] = {
      {"fifty", fifty_mb, "error: bad-reply"},
      {"endless", endless, "error: bad-reply"},
      {"small", {200, ticket_reply(kMintedTicket)}, "ok: true"},
  };
  json plans = json::object();
  for (const Row& row : rows) plans[row.key] = plan({step("tovri_signin_mint", json{{"access", kPageAccess}})});
  serve_panel(plans);
  for (Row& row : rows) {
    SCOPED_TRACE(row.key);
    // Scripted before the shell starts, so the mint of this row meets its own reply.
    m_signon.script("/api/sso/ticket", row.ticket);
    e2e::ProgramUnderTest& shell = start_shell({start_address(row.key)});
    auto started = Clock::now();
    auto report = wait_for_plan(row.key);
    ASSERT_TRUE(report);
    std::printf("mint with the %s reply: %.2f s after the start\n", row.key.c_str(),
                seconds_since(started));
    EXPECT_EQ(outcome((*report)["results"][0]), row.outcome);
    ASSERT_TRUE(shell.stop());
    row.peak_kib = shell.peak_memory_kib().value_or(0);
  }
  // Index 2 is the small reply, so the order of the rows matters here. It is measured last, which
  // is why the comparison waits until the loop is done.
  const long baseline = rows[2].peak_kib;
  for (const Row& row : rows) {
    std::printf("shell peak memory, %s reply: %ld KiB (%.2f x the small reply's)\n",
                row.key.c_str(), row.peak_kib, static_cast<double>(row.peak_kib) / baseline);
  }
  // Generous: a reader that buffers the 50 MB reply gains far more.
  EXPECT_LT(rows[0].peak_kib, baseline + 40 * 1024);
  // The allowance is 40 * 1024 = 40,960 KiB, while a body of 50,000,000 bytes alone takes about
  // 48,828 KiB. The endless reply never finishes, so it can pass only if the client stops reading
  // by itself.
  EXPECT_LT(rows[1].peak_kib, baseline + 40 * 1024);
}

}  // namespace
}  // namespace signin_e2e

/*
 * Covers the two steps of handing an address to a second program instance: second_instance_address
 * checks and normalises it, and start_second_instance launches a program with it. The first is
 * tested by a table that holds either the resulting address or the failure text. The second runs a
 * real shell script from a temporary directory, which writes down what it was given. The test then
 * has to keep turning the GLib default context, since the watch that reaps the child is dispatched
 * there.
 */
#include "shell/open_app_window.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/url.h"
#include "shell/panel_address.h"

namespace shell {
namespace {

// Both dereferences presuppose that PANEL_ADDRESS parses and has a host. The row with the host in
// capitals spells it out, so a different panel host needs that row changed too.
const std::string kHost = *base::parse_url(PANEL_ADDRESS)->host;

struct AddressRow {
  const char* name;
  std::string url;
  std::string expected;  // the address handed on, or the failure text
  bool ok;
};

TEST(SecondInstanceAddress, HandsOnTheNormalisedPanelHostAddress) {
  const AddressRow rows[] = {
      {"the panel address as it is", std::string(PANEL_ADDRESS), std::string(PANEL_ADDRESS), true},
      {"host in capitals with a path", "https://WEB.TOVRI.IR/app/x", "https://" + kHost + "/app/x",
       true},
      {"default port dropped, empty path", "https://" + kHost + ":443", "https://" + kHost + "/",
       true},
      {"other port kept", "https://" + kHost + ":8443/a?b#c", "https://" + kHost + ":8443/a?b#c",
       true},
      {"scheme in capitals and leading blanks", "  HTTPS://" + kHost + "/p",
       "https://" + kHost + "/p", true},
      {"http on the panel host", "http://" + kHost + "/app", kForeignHostRefused, false},
      {"a subdomain of the panel host", "https://a." + kHost + "/", kForeignHostRefused, false},
      {"another host", "https://foreign.example/", kForeignHostRefused, false},
      {"https without slashes", "https:" + kHost, "https://" + kHost + "/", true},
      {"an opaque address", "mailto:me@" + kHost, kForeignHostRefused, false},
      {"not a URL", "not an address", kBadAddress, false},
      {"a relative path", "/app/merovane", kBadAddress, false},
      {"the empty text", "", kBadAddress, false},
  };
  for (const AddressRow& row : rows) {
    SCOPED_TRACE(row.name);
    base::Result<std::string> address = second_instance_address(row.url);
    ASSERT_EQ(address.ok(), row.ok) << (address ? *address : address.error());
    EXPECT_EQ(address ? *address : address.error(), row.expected);
  }
}

class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X characters in place, hence a mutable string and not a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "open-app-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
  }
  // Also runs when an ASSERT leaves the test early, so the script and its output do not pile up.
  ~TempDir() { std::filesystem::remove_all(m_path); }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the default main context until `done` holds or a few seconds pass.
template <class Done>
bool iterate_until(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // FALSE makes the call return at once when nothing is pending. The short sleep below then
    // keeps the loop from spinning, and the deadline is still checked on each round.
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(5000);
  }
  return true;
}

TEST(StartSecondInstance, PassesOneArgumentAndTheEnvironmentAndIsReaped) {
  TempDir dir;
  const auto script = dir.path() / "instance.sh";
  const auto out = dir.path() / "seen";
  // Streaming a path puts it in double quotes, and the shell joins the quoted part with the .tmp
  // after it. The script writes to that name and renames it last, so once the output exists it is
  // complete. The temporary stream closes at the end of this statement, before the script is run.
  std::ofstream(script) << "#!/bin/sh\n"
                           "printf '%s|%s|%s|%s' \"$#\" \"$1\" \"$OPEN_APP_TEST\" \"$(pwd)\" > "
                        << out << ".tmp && mv " << out << ".tmp " << out << "\n";
  chmod(script.c_str(), 0755);
  setenv("OPEN_APP_TEST", "inherited", 1);

  // The blank shows that the address travels as one argument: split by a shell it would give a
  // count of 2 instead of 1.
  const std::string address = "https://" + kHost + "/app/a b";
  base::Result<int> pid = start_second_instance(script.string(), address);
  ASSERT_TRUE(pid.ok()) << pid.error();

  ASSERT_TRUE(iterate_until([&] { return std::filesystem::exists(out); }));
  EXPECT_EQ(read_file(out),
            "1|" + address + "|inherited|" + std::filesystem::current_path().string());
  // The child watch has to reap it: once it did, the pid is no child of ours.
  // WNOWAIT looks without reaping, so the test cannot do the watch's job.
  EXPECT_TRUE(iterate_until([&] {
    // A child that is still running, or has ended but is not reaped, makes waitid return 0 here.
    // Only after reaping does it fail with ECHILD.
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(*pid), &info, WEXITED | WNOHANG | WNOWAIT) == -1 &&
           errno == ECHILD;
  }));
  unsetenv("OPEN_APP_TEST");
}

TEST(StartSecondInstance, ReportsAProgramThatCannotStart) {
  base::Result<int> pid = start_second_instance("/nonexistent/tovri-merovane", PANEL_ADDRESS.data());
  ASSERT_FALSE(pid.ok());
  EXPECT_NE(pid.error().find("No such file or directory"), std::string::npos) << pid.error();
}

}  // namespace
}  // namespace shell

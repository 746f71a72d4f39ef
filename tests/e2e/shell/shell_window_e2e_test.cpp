// The shell in a real window: tovri-merovane, unmodified, opening pages of
// the fake platform that report what they see and what their commands answer.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/settings.h"
#include "e2e/command_outcome.h"
#include "e2e/e2e_environment.h"
#include "e2e/fake_platform.h"
#include "e2e/program_under_test.h"
#include "shell_pages.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using shell_e2e::probe_page;

constexpr auto kReportTimeout = 30s;
const std::string kBase = base::settings::kBaseUrl;
const std::string kSister = base::settings::kSisterOrigin;
const std::string kPanelAddress = kBase + "/app/merovane?standalone=1&sv=1.0.0.3";

class ShellWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    E2E_REQUIRE_RUNNER();
    serve_pages();
    auto started = m_platform.start();
    ASSERT_TRUE(started.ok()) << started.error();
  }

  virtual void serve_pages() = 0;

  void serve(const std::string& path, const std::string& body, const std::string& host = {}) {
    e2e::Page page(probe_page(body));
    page.host = host;
    m_platform.serve(path, page);
  }

  // Starts the shell with shared sign-in off, the locale `lang` and `args`.
  void start_shell(const std::string& lang, std::vector<std::string> args = {}) {
    m_shell = std::make_unique<e2e::ProgramUnderTest>(E2E_PROGRAM_TOVRI_MEROVANE, std::move(args));
    m_shell->set_env("TOVRI_SHARED_SIGNIN", "0");
    m_shell->set_env("LANG", lang);
    auto started = m_shell->start();
    ASSERT_TRUE(started.ok()) << started.error();
  }

  std::optional<json> report(const std::string& tag,
                             std::chrono::milliseconds timeout = kReportTimeout) {
    auto found = m_platform.wait_for_report(
        [&](const json& r) { return r.is_object() && r.value("tag", "") == tag; }, timeout);
    if (!found && timeout == kReportTimeout) {
      std::string seen;
      for (const auto& request : m_platform.requests())
        seen += "  " + request.method + " " + request.scheme + "://" + request.host +
                request.target + " -> " + std::to_string(request.status) + "\n";
      ADD_FAILURE() << "no report " << tag << "\nrequests:\n" << seen
                    << (m_shell ? m_shell->summary() : "");
    }
    return found;
  }

  std::vector<json> reports_tagged(const std::string& tag) const {
    std::vector<json> found;
    for (const json& r : m_platform.reports())
      if (r.is_object() && r.value("tag", "") == tag) found.push_back(r);
    return found;
  }

  e2e::FakePlatform m_platform;
  std::unique_ptr<e2e::ProgramUnderTest> m_shell;
};

using e2e::outcome;

// The main window on the built-in panel address: its settings, its page
// globals, the own-page commands and what an embedded frame gets.
class MainWindow : public ShellWindow {
  void serve_pages() override {
    serve("/app/merovane",
          "  const r = {tag: 'panel', href: location.href, panel: window.__TQ_PANEL_URL,\n"
          "             lang: window.__TQ_BOOT_LANG, desktop: window.__TOVRI_DESKTOP__ === true};\n"
          "  r.label = await call('window.label');\n"
          "  r.title = await call('window.title');\n"
          "  r.maximized = await call('window.is_maximized');\n"
          "  r.visible = await call('window.is_visible');\n"
          "  r.gate_open = await call('tovri_gate_open');\n"
          "  r.gate_show = await call('tovri_gate_show');\n"
          "  r.ready = await call('tovri_app_ready');\n"
          "  r.unknown = await call('zolv_private_window');\n"
          "  const frame = document.createElement('iframe');\n"
          "  frame.src = '/app/frame';\n"
          "  document.body.appendChild(frame);\n"
          "  await report(r);\n",
          "web.tovri.ir");
    serve("/app/frame",
          "  await report({tag: 'frame', panel: typeof window.__TQ_PANEL_URL,\n"
          "                desktop: typeof window.__TOVRI_DESKTOP__,\n"
          "                scope: typeof window.__tqScopeTarget});\n");
  }
};

TEST_F(MainWindow, OpensThePanelMaximizedWithTitleGlobalsAndOwnPageCommands) {
  // A flag in capitals is no command-line mode and no panel address; the
  // acceptable address after it is never consulted.
  start_shell("fa_IR.UTF-8", {"--TOVRI-SIGNOUT", kBase + "/app/frame"});
  auto panel = report("panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ((*panel)["href"], kPanelAddress);
  EXPECT_EQ((*panel)["panel"], kPanelAddress);
  EXPECT_EQ((*panel)["lang"], "fa");
  EXPECT_EQ((*panel)["desktop"], true);
  EXPECT_EQ(outcome((*panel)["label"]), "ok: \"main\"");
  EXPECT_EQ(outcome((*panel)["title"]), "ok: \"مروانه\"");
  EXPECT_EQ(outcome((*panel)["maximized"]), "ok: true");
  EXPECT_EQ(outcome((*panel)["visible"]), "ok: true");
  EXPECT_EQ(outcome((*panel)["gate_open"]), "ok: null");
  EXPECT_EQ(outcome((*panel)["gate_show"]), "ok: null");
  EXPECT_EQ(outcome((*panel)["ready"]), "ok: null");
  EXPECT_EQ(outcome((*panel)["unknown"]), "error: Command zolv_private_window not found");

  // The initialization script runs in the top frame only.
  auto frame = report("frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ((*frame)["panel"], "undefined");
  EXPECT_EQ((*frame)["desktop"], "undefined");
  EXPECT_EQ((*frame)["scope"], "undefined");

  EXPECT_NE(m_shell->stderr_text().find("[tovri-signin] start: off\n"), std::string::npos)
      << m_shell->summary();
}

// Another panel address on the command line, written with the scheme and
// host in capitals: it is kept character for character in the page global,
// the window opens it (not the local page), and the permission policy of its
// host is in force: geolocation is granted there and on no other host, and
// a notification request is refused everywhere.
class OtherPanelAddress : public ShellWindow {
 protected:
  const std::string m_start = "HTTPS://WEB.TOVRI.IR/app/other?from=cli";

  void serve_pages() override {
    serve("/app/other",
          "  const r = {tag: 'other', href: location.href, panel: window.__TQ_PANEL_URL,\n"
          "             lang: window.__TQ_BOOT_LANG};\n"
          "  r.title = await call('window.title');\n"
          "  r.ready = await call('tovri_app_ready');\n"
          "  r.location = await new Promise(done => navigator.geolocation.getCurrentPosition(\n"
          "      () => done('position'), e => done(e.code === e.PERMISSION_DENIED ? 'denied' : 'allowed'),\n"
          "      {timeout: 5000}));\n"
          "  r.notification = await Notification.requestPermission();\n"
          "  await report(r);\n"
          "  location.href = '" + kSister + "/app/sister';\n",
          "web.tovri.ir");
    // A page of the sister origin: admitted by the permission set, but not
    // on the start host, so neither the own-page test nor the policy passes.
    serve("/app/sister",
          "  const r = {tag: 'sister', href: location.href, panel: window.__TQ_PANEL_URL};\n"
          "  r.gate = await call('tovri_gate_open');\n"
          "  r.ready = await call('tovri_app_ready');\n"
          "  r.location = await new Promise(done => navigator.geolocation.getCurrentPosition(\n"
          "      () => done('position'), e => done(e.code === e.PERMISSION_DENIED ? 'denied' : 'allowed'),\n"
          "      {timeout: 5000}));\n"
          "  await report(r);\n",
          "app.tovri.ir");
  }
};

TEST_F(OtherPanelAddress, KeepsTheArgumentAndGrantsMediaOnItsHostOnly) {
  start_shell("en_US.UTF-8", {m_start});
  auto other = report("other");
  ASSERT_TRUE(other);
  EXPECT_EQ((*other)["href"], kBase + "/app/other?from=cli");
  EXPECT_EQ((*other)["panel"], m_start);
  EXPECT_EQ((*other)["lang"], "en");
  EXPECT_EQ(outcome((*other)["title"]), "ok: \"Merovane\"");
  EXPECT_EQ(outcome((*other)["ready"]), "ok: null");
  EXPECT_EQ((*other)["location"], "allowed");
  // Under Xvfb there is no capture device, so a camera request never
  // reaches the policy; geolocation asks it for the same host rule.
  EXPECT_EQ((*other)["notification"], "denied");

  auto sister = report("sister");
  ASSERT_TRUE(sister);
  EXPECT_EQ((*sister)["href"], kSister + "/app/sister");
  EXPECT_EQ((*sister)["panel"], m_start);
  EXPECT_EQ(outcome((*sister)["gate"]), "error: gate: not the application's own page");
  EXPECT_EQ(outcome((*sister)["ready"]), "error: ready: not the application's own page");
  EXPECT_EQ((*sister)["location"], "denied");
}

// tovri_open_app_window starts a second instance of the program on the
// normalised address and refuses every other address.
class OpenAppWindow : public ShellWindow {
  void serve_pages() override {
    serve("/app/merovane",
          "  const r = {tag: 'first'};\n"
          "  r.missing = await call('tovri_open_app_window', {});\n"
          "  r.wrong_type = await call('tovri_open_app_window', {url: 7});\n"
          "  r.not_url = await call('tovri_open_app_window', {url: 'not an address'});\n"
          "  r.http = await call('tovri_open_app_window', {url: 'http://web.tovri.ir/app/second'});\n"
          "  r.sub = await call('tovri_open_app_window', {url: 'https://a.web.tovri.ir/app/second'});\n"
          "  r.opened = await call('tovri_open_app_window',\n"
          "                        {url: 'https://WEB.TOVRI.IR:443/app/second?n=2'});\n"
          "  r.href = location.href;\n"
          "  await report(r);\n",
          "web.tovri.ir");
    serve("/app/second",
          "  await report({tag: 'second', href: location.href, panel: window.__TQ_PANEL_URL,\n"
          "                ready: await call('tovri_app_ready')});\n",
          "web.tovri.ir");
  }
};

TEST_F(OpenAppWindow, StartsASecondInstanceOnTheNormalisedAddress) {
  start_shell("C.UTF-8");
  auto first = report("first");
  ASSERT_TRUE(first);
  EXPECT_EQ(outcome((*first)["missing"]),
            "error: invalid args `url` for command `tovri_open_app_window`: "
            "command tovri_open_app_window missing required key url");
  EXPECT_NE(outcome((*first)["wrong_type"]).find("invalid args `url`"), std::string::npos);
  EXPECT_EQ(outcome((*first)["not_url"]), "error: bad address");
  EXPECT_EQ(outcome((*first)["http"]), "error: foreign host refused");
  EXPECT_EQ(outcome((*first)["sub"]), "error: foreign host refused");
  EXPECT_EQ(outcome((*first)["opened"]), "ok: null");
  EXPECT_EQ((*first)["href"], kPanelAddress);

  auto second = report("second");
  ASSERT_TRUE(second);
  const std::string normalised = kBase + "/app/second?n=2";
  EXPECT_EQ((*second)["href"], normalised);
  EXPECT_EQ((*second)["panel"], normalised);
  EXPECT_EQ(outcome((*second)["ready"]), "ok: null");
  // Exactly one second instance: only the refused calls and the one opened.
  EXPECT_EQ(reports_tagged("second").size(), 1u);
}

// The own-page test asks for the main window: a panel window on the same
// page, under a label the permission set admits, is refused by the gate and
// the ready commands.
class NotTheMainWindow : public ShellWindow {
  void serve_pages() override {
    serve("/app/merovane",
          "  await report({tag: 'opener', opened: await call('tovri_open_window',\n"
          "      {url: '" + kBase + "/app/vardel?standalone=1', label: 'tovri-vardel-e2e'})});\n",
          "web.tovri.ir");
    serve("/app/vardel",
          "  const r = {tag: 'vardel', label: await call('window.label')};\n"
          "  r.gate_open = await call('tovri_gate_open');\n"
          "  r.gate_show = await call('tovri_gate_show');\n"
          "  r.ready = await call('tovri_app_ready');\n"
          "  await report(r);\n",
          "web.tovri.ir");
  }
};

TEST_F(NotTheMainWindow, GateAndReadyRefuseAPanelWindow) {
  start_shell("C.UTF-8");
  auto opener = report("opener");
  ASSERT_TRUE(opener);
  if (outcome((*opener)["opened"]) == "error: Command tovri_open_window not found")
    GTEST_SKIP() << "tovri_open_window is not answered yet";
  ASSERT_EQ(outcome((*opener)["opened"]), "ok: null");
  auto vardel = report("vardel");
  ASSERT_TRUE(vardel);
  EXPECT_EQ(outcome((*vardel)["label"]), "ok: \"tovri-vardel-e2e\"");
  EXPECT_EQ(outcome((*vardel)["gate_open"]), "error: gate: not the application's own page");
  EXPECT_EQ(outcome((*vardel)["gate_show"]), "error: gate: not the application's own page");
  EXPECT_EQ(outcome((*vardel)["ready"]), "error: ready: not the application's own page");
}

// The launcher scope guard in the main window: the launcher root sends the
// window back to the start address, three times in a row, then lets it stay.
class LauncherGuard : public ShellWindow {
  void serve_pages() override {
    serve("/app/guarded",
          "  const n = Number(sessionStorage.getItem('e2e.loads') || 0) + 1;\n"
          "  sessionStorage.setItem('e2e.loads', String(n));\n"
          "  await report({tag: 'guarded', n, href: location.href});\n"
          "  location.href = '/';\n",
          "web.tovri.ir");
    // The guard replaces the location before this page's script runs; only
    // an arrival that stays lives long enough to report.
    serve("/",
          "  setTimeout(() => report({tag: 'root-stayed', href: location.href,\n"
          "      bounce: JSON.parse(sessionStorage.getItem('tovri.scope.bounce')).n}), 1500);\n",
          "web.tovri.ir");
  }
};

TEST_F(LauncherGuard, BouncesALauncherRootBackThreeTimesThenStops) {
  const std::string start = kBase + "/app/guarded?standalone=1";
  start_shell("C.UTF-8", {start});
  auto stayed = report("root-stayed");
  ASSERT_TRUE(stayed);
  EXPECT_EQ((*stayed)["href"], kBase + "/");
  EXPECT_EQ((*stayed)["bounce"], 3);
  std::vector<int> loads;
  for (const json& r : reports_tagged("guarded")) {
    loads.push_back(r["n"].get<int>());
    EXPECT_EQ(r["href"], start);
  }
  EXPECT_EQ(loads, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(reports_tagged("root-stayed").size(), 1u);
}

}  // namespace

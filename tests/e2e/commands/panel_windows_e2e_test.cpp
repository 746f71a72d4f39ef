// tovri_open_window in the real shell: which addresses open, which label a
// window gets and when it is reused, the panel window's page globals, and
// the permission set that refuses every command under the default label.
#include <gtest/gtest.h>

#include "e2e/e2e_environment.h"
#include "shell_session.h"

namespace commands_e2e {
namespace {

// The built-in panel address, which every panel window's page scripts get.
const std::string kPanelAddress = kBase + "/app/merovane?standalone=1&sv=1.0.0.3";

std::size_t loads_of(const e2e::FakePlatform& platform, const std::string& path) {
  std::size_t count = 0;
  for (const auto& request : platform.requests()) {
    if (request.method == "GET" && request.path == path) ++count;
  }
  return count;
}

class PanelWindowsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    E2E_REQUIRE_RUNNER();
    const std::string base = json(kBase).dump();
    m_platform.serve(kPanelPath, test_page("const base = " + base + ";\n" + R"js(
      const open = args => call('tovri_open_window', args);
      const r = {panel_url: window.__TQ_PANEL_URL};
      r.sister = await open({url: 'https://app.tovri.ir/app/game'});
      r.http = await open({url: 'http://' + location.host + '/app/game'});
      r.subdomain = await open({url: 'https://deep.sub.tovri.ir/app/game'});
      r.not_url = await open({url: 'not an address'});
      r.no_url = await open({label: 'x'});
      r.bad_width = await open({url: base + '/app/game', width: '100'});
      r.opened = await open({url: base + ':443/app/game?n=1', width: 100, height: 10000});
      await sleep(1500);
      r.reused = await open({url: base + '/app/game?n=2', title: 'other', width: 2000});
      r.filtered = await open({url: base + '/app/filtered', label: 'my game!'});
      r.main_label = await open({url: base + '/app/never', label: 'main'});
      r.private = await open({url: base + '/app/private-page', label: 'private-p'});
      await report('main', r);
      await sleep(1000);
      await call('tovri_window_ctl', {op: 'close'});
    )js"));
    // Pages of panel windows say what they have and what they may do.
    const std::string probe = R"js(
      const r = {href: location.href, panel_url: window.__TQ_PANEL_URL,
                 boot_lang: typeof window.__TQ_BOOT_LANG, w: innerWidth, h: innerHeight};
      r.tts = await call('tts_available', {});
      r.ctl = await call('tovri_window_ctl', {op: 'size'});
      const pong = new Promise(resolve => {
        addEventListener('message', e => { if (e.data && e.data.type === 'tovri.tts.pong') resolve(true); });
        setTimeout(() => resolve(false), 3000);
      });
      postMessage({type: 'tovri.tts.ping'}, '*');
      r.pong = await pong;
    )js";
    m_platform.serve("/app/game", test_page(probe + "await report('game', r);"));
    m_platform.serve("/app/filtered", test_page(probe + "await report('filtered', r);"));
    m_platform.serve("/app/never", test_page("await report('never', {});"));
    // Admitted by its label, it reopens "main" once the main window is gone.
    m_platform.serve("/app/private-page", test_page(R"js(
      await sleep(4000);
      const reopened = await call('tovri_open_window', {url: location.origin + '/app/new-main', label: 'main'});
      await report('private', {reopened});
    )js"));
    m_platform.serve("/app/new-main", test_page(R"js(
      await report('new-main', {ready: await call('tovri_app_ready', {}), panel_url: window.__TQ_PANEL_URL});
    )js"));
    auto started = m_platform.start();
    ASSERT_TRUE(started.ok()) << started.error();
  }

  e2e::FakePlatform m_platform;
};

TEST_F(PanelWindowsE2e, OpenReuseRefuseAndPermissions) {
  // Another start address than the built-in one: panel windows still get
  // the built-in address.
  const std::string start = kBase + "/app/merovane?from=argument";
  auto shell = shell_program({start});
  ASSERT_TRUE(shell->start().ok());

  auto main = wait_for_tag(m_platform, "main");
  ASSERT_TRUE(main) << shell->summary();
  const json& r = *main;
  const json null_reply = {{"ok", nullptr}};
  const json foreign = {{"error", "tovri_open_window: foreign host refused"}};
  EXPECT_EQ(r["panel_url"], start);
  EXPECT_EQ(r["sister"], foreign);
  EXPECT_EQ(r["http"], foreign);
  EXPECT_EQ(r["subdomain"], foreign);
  EXPECT_EQ(r["not_url"], json({{"error", "tovri_open_window: bad address"}}));
  EXPECT_EQ(r["no_url"],
            json({{"error", "invalid args `url` for command `tovri_open_window`: command "
                            "tovri_open_window missing required key url"}}));
  EXPECT_EQ(r["bad_width"]["error"].get<std::string>().rfind(
                "invalid args `width` for command `tovri_open_window`: ", 0),
            0u)
      << r["bad_width"];
  for (const char* step : {"opened", "reused", "filtered", "main_label", "private"}) {
    EXPECT_EQ(r[step], null_reply) << step;
  }

  auto game = wait_for_tag(m_platform, "game");
  ASSERT_TRUE(game) << shell->summary();
  EXPECT_EQ((*game)["href"], kBase + "/app/game?n=1");  // the default port is dropped
  EXPECT_EQ((*game)["panel_url"], kPanelAddress);
  EXPECT_EQ((*game)["boot_lang"], "undefined");
  EXPECT_EQ((*game)["w"], 480);
  EXPECT_EQ((*game)["h"], 4320);
  // Under the default label "tovri-game" every command is refused, so the
  // bridge answers no ping.
  EXPECT_EQ((*game)["tts"], json({{"error", "Command tts_available not allowed by ACL"}}));
  EXPECT_EQ((*game)["ctl"], json({{"error", "Command tovri_window_ctl not allowed by ACL"}}));
  EXPECT_EQ((*game)["pong"], false);

  auto filtered = wait_for_tag(m_platform, "filtered");
  ASSERT_TRUE(filtered) << shell->summary();
  EXPECT_EQ((*filtered)["w"], 1280);
  EXPECT_EQ((*filtered)["h"], 800);
  EXPECT_EQ((*filtered)["tts"], json({{"error", "Command tts_available not allowed by ACL"}}));

  // With the main window closed, the label is free again and the new main
  // window passes the own-page test like the first one.
  auto reopened = wait_for_tag(m_platform, "new-main");
  ASSERT_TRUE(reopened) << shell->summary();
  EXPECT_EQ((*reopened)["ready"], null_reply);
  EXPECT_EQ((*reopened)["panel_url"], kPanelAddress);
  auto private_page = wait_for_tag(m_platform, "private");
  ASSERT_TRUE(private_page) << shell->summary();
  EXPECT_EQ((*private_page)["reopened"], null_reply);

  // Reuse loaded nothing, and "main" did not load its address while the
  // main window was there.
  EXPECT_EQ(loads_of(m_platform, "/app/game"), 1u);
  EXPECT_EQ(loads_of(m_platform, "/app/never"), 0u);
  EXPECT_EQ(loads_of(m_platform, kPanelPath), 1u);
  EXPECT_TRUE(shell->running());
}

}  // namespace
}  // namespace commands_e2e

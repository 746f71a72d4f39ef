// tovri_window_ctl on the real main window under a window manager: the sizes
// that the page sees after "size" (clamps and defaults), maximize,
// fullscreen, the frame as the window manager reads it, argument errors that
// change nothing, and close, which ends the shell with its last window.
#include <gtest/gtest.h>

#include <thread>

#include "e2e/e2e_environment.h"
#include "e2e/x_display.h"
#include "shell_session.h"

namespace commands_e2e {
namespace {

// The main window's title under the test's C.UTF-8 locale.
constexpr char kTitle[] = "Merovane";

using e2e::output_of;
using e2e::window_manager_ready;

// The decorations field of the window's _MOTIF_WM_HINTS (the third number),
// or "" when the window has none.
std::string motif_decorations() {
  // xprop prints one line such as `_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0, 0x0, 0x0`.
  // The part after " = " is cut at the commas, spaces dropped, so fields[2] is "0x0" here.
  const std::string hints =
      output_of(std::string("xprop -name ") + kTitle + " _MOTIF_WM_HINTS");
  const std::size_t equals = hints.find(" = ");
  // Without the property xprop prints a line that has no " = ".
  if (equals == std::string::npos) return "";
  std::vector<std::string> fields;
  std::string field;
  for (char c : hints.substr(equals + 3)) {
    // A field is stored only when its separator is met, so the last one relies on the newline that
    // ends the output.
    if (c == ',' || c == '\n') {
      fields.push_back(field);
      field.clear();
    } else if (c != ' ') {
      field.push_back(c);
    }
  }
  return fields.size() > 2 ? fields[2] : "";
}

// Runs a window manager for the whole test, since maximizing, fullscreen and frames are its work.
// The platform is left unstarted here: the test registers its pages first, then starts it, then
// the shell.
class WindowCtlE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    E2E_REQUIRE_RUNNER();
    m_window_manager = std::make_unique<e2e::ProgramUnderTest>("openbox", std::vector<std::string>{"--sm-disable"});
    auto wm = m_window_manager->start();
    ASSERT_TRUE(wm.ok()) << wm.error();
    // A started process does not manage windows at once, so this polls for up to 10 s (100 times
    // 100 ms) before any window may open.
    for (int i = 0; i < 100 && !window_manager_ready(); ++i) std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(window_manager_ready()) << m_window_manager->summary();
  }

  std::unique_ptr<e2e::ProgramUnderTest> m_window_manager;
  e2e::FakePlatform m_platform;
};

TEST_F(WindowCtlE2e, OperationsOnTheCallingWindow) {
  // A step whose expected size never comes waits the full 4 s plus 300 ms. That is intended where
  // nothing should change, as a late resize would then be seen. Eight steps do so here (size_low,
  // size_bad, close_bad, case, blank, no_op, maximize, front), about 34 s in all, which has to fit
  // in the 60 s of kReportTimeout along with the shell's start.
  m_platform.serve(kPanelPath, test_page(R"js(
    const size = () => ({w: innerWidth, h: innerHeight});
    // The reply comes before the window manager has acted: wait for the
    // size the step should give, then a little longer for stragglers.
    async function step(args, expected) {
      const reply = await call('tovri_window_ctl', args);
      await until(() => expected && innerWidth === expected[0] && innerHeight === expected[1], 4000);
      await sleep(300);
      return Object.assign({reply}, size());
    }
    const r = {};
    await until(() => innerWidth > 1280, 4000);
    r.initial = size();
    r.size_default = await step({op: 'size'}, [1280, 800]);
    r.size_low = await step({op: 'size', width: 100, height: 100}, [320, 240]);
    r.size_height = await step({op: 'size', height: 600}, [1280, 600]);
    r.size_bad = await step({op: 'size', width: 'wide'});
    r.close_bad = await step({op: 'close', height: 'tall'});
    r.case = await step({op: 'Size'});
    r.blank = await step({op: ' size'});
    r.no_op = await step({});
    r.maximize = await step({op: 'maximize'}, [screen.availWidth, -1]);
    r.size_back = await step({op: 'size', width: 1000, height: 700}, [1000, 700]);
    r.fullscreen = await step({op: 'fullscreen'}, [screen.width, screen.height]);
    r.size_leaves_fullscreen = await step({op: 'size'}, [1280, 800]);
    r.front = await step({op: 'front'});
    r.screen = {w: screen.width, h: screen.height};
    r.frameless = await call('tovri_window_ctl', {op: 'frameless'});
    await report('sizes', r);
    await sleep(2500);  // the test reads the frame now
    const framed = await call('tovri_window_ctl', {op: 'framed'});
    await report('framed', {framed});
    await sleep(2500);
    // A window without a minimum size shows the lowest and highest sizes.
    await report('closing', {private: await call('tovri_open_window',
        {url: location.origin + '/app/private-ctl', label: 'private-ctl'})});
    await call('tovri_window_ctl', {op: 'close'});
  )js"));
  // This window closes itself after reporting. The main window asks to close right after opening
  // it, so the shell has to outlive its main window for this report to arrive.
  m_platform.serve("/app/private-ctl", test_page(R"js(
    const size = () => ({w: innerWidth, h: innerHeight});
    async function step(args, expected) {
      const reply = await call('tovri_window_ctl', args);
      await until(() => innerWidth === expected[0] && innerHeight === expected[1], 4000);
      await sleep(300);
      return Object.assign({reply}, size());
    }
    const r = {};
    r.low = await step({op: 'size', width: 100, height: 100}, [320, 240]);
    r.high = await step({op: 'size', width: 8000, height: 100000}, [7680, 4320]);
    r.wide = await step({op: 'size', width: 8000, height: 100}, [7680, 240]);
    await report('private-sizes', r);
    await call('tovri_window_ctl', {op: 'close'});
  )js"));
  auto started = m_platform.start();
  ASSERT_TRUE(started.ok()) << started.error();
  auto shell = shell_program();
  ASSERT_TRUE(shell->start().ok());

  auto sizes = wait_for_tag(m_platform, "sizes");
  ASSERT_TRUE(sizes) << shell->summary();
  // A const json does not create missing keys: reading an absent one is an error in
  // nlohmann::json, so the step names below must match the page's keys exactly.
  const json& r = *sizes;
  const json null_reply = {{"ok", nullptr}};
  auto expect_size = [&](const char* step, int w, int h) {
    EXPECT_EQ(r[step]["w"], w) << step << ": " << r.dump();
    EXPECT_EQ(r[step]["h"], h) << step << ": " << r.dump();
  };
  // Taken from the page, so that the test holds for any display wider than 1280.
  const int screen_w = r["screen"]["w"], screen_h = r["screen"]["h"];
  EXPECT_GT(r["initial"]["w"].get<int>(), 1280) << "opens maximized";

  for (const char* step : {"size_default", "size_low", "size_height", "maximize",
                           "size_back", "fullscreen", "size_leaves_fullscreen", "front"}) {
    EXPECT_EQ(r[step]["reply"], null_reply) << step;
  }
  expect_size("size_default", 1280, 800);  // also leaves the maximized state
  // The main window keeps its own minimum of 480 x 360 below the clamp.
  expect_size("size_low", 480, 360);
  // Only the height was given: the width comes from the default 1280, not from the 480 the window
  // had before.
  expect_size("size_height", 1280, 600);
  // Had a refused call still resized with the defaults, the height would be 800. The 600 left by
  // size_height shows that nothing happened.
  expect_size("size_bad", 1280, 600);
  // "close" has no use for a height, yet the bad one refuses the call. Had the window closed, the
  // page could not have gone on to report.
  expect_size("close_bad", 1280, 600);
  expect_size("case", 1280, 600);
  // rfind(prefix, 0) == 0 means "starts with"; the rest of the message is left unchecked.
  EXPECT_EQ(r["size_bad"]["reply"]["error"].get<std::string>().rfind(
                "invalid args `width` for command `tovri_window_ctl`: ", 0),
            0u)
      << r["size_bad"];
  EXPECT_EQ(r["close_bad"]["reply"]["error"].get<std::string>().rfind(
                "invalid args `height` for command `tovri_window_ctl`: ", 0),
            0u)
      << r["close_bad"];
  // The op is matched exactly: neither case nor a leading space is forgiven.
  EXPECT_EQ(r["case"]["reply"], json({{"error", "tovri_window_ctl: unknown op"}}));
  EXPECT_EQ(r["blank"]["reply"], json({{"error", "tovri_window_ctl: unknown op"}}));
  EXPECT_EQ(r["no_op"]["reply"],
            json({{"error", "invalid args `op` for command `tovri_window_ctl`: command "
                            "tovri_window_ctl missing required key op"}}));
  // Only the width is compared, because a title bar can take part of the height. The page passes
  // -1 as height for the same reason.
  EXPECT_EQ(r["maximize"]["w"], screen_w);
  expect_size("size_back", 1000, 700);
  expect_size("fullscreen", screen_w, screen_h);
  expect_size("size_leaves_fullscreen", 1280, 800);
  EXPECT_EQ(r["frameless"], null_reply);
  // Must be read within the 2.5 s the page sleeps after its "sizes" report, before it asks for the
  // frame again. Keep slow work out of the lines above.
  EXPECT_EQ(motif_decorations(), "0x0") << "frameless";

  auto framed = wait_for_tag(m_platform, "framed");
  ASSERT_TRUE(framed) << shell->summary();
  EXPECT_EQ((*framed)["framed"], null_reply);
  const std::string decorations = motif_decorations();
  // Both a removed property and a nonzero value count as framed.
  EXPECT_TRUE(decorations.empty() || decorations != "0x0") << decorations;

  auto closing = wait_for_tag(m_platform, "closing");
  ASSERT_TRUE(closing) << shell->summary();
  EXPECT_EQ((*closing)["private"], null_reply);
  auto low_high = wait_for_tag(m_platform, "private-sizes");
  ASSERT_TRUE(low_high) << shell->summary();
  const json& p = *low_high;
  for (const char* step : {"low", "high", "wide"}) EXPECT_EQ(p[step]["reply"], null_reply) << step;
  // Each side is clamped by itself to 320..7680 by 240..4320: 8000 x 100 becomes 7680 x 240.
  EXPECT_EQ(p["low"]["w"], 320) << p.dump();
  EXPECT_EQ(p["low"]["h"], 240) << p.dump();
  EXPECT_EQ(p["high"]["w"], 7680) << p.dump();
  EXPECT_EQ(p["high"]["h"], 4320) << p.dump();
  EXPECT_EQ(p["wide"]["w"], 7680) << p.dump();
  EXPECT_EQ(p["wide"]["h"], 240) << p.dump();

  // Both windows have asked to close by now, so the shell should end by itself, with status 0.
  auto status = shell->wait_for_exit(20s);
  ASSERT_TRUE(status) << "the last window closed, the shell goes on\n" << shell->summary();
  EXPECT_TRUE(status->exited_with(0)) << *status;
}

}  // namespace
}  // namespace commands_e2e

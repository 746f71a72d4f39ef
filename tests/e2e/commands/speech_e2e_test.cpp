// Speech in the real shell: the commands from the panel page, the bridge's
// message protocol from the page and from an embedded frame, and a desktop
// without spd-say. The fake spd-say on PATH records every call.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "e2e/e2e_environment.h"
#include "e2e/spd_say_log.h"
#include "shell_session.h"

namespace commands_e2e {
namespace {

using Calls = std::vector<std::vector<std::string>>;

// The speaking process is not waited for: give it time to write its line.
Calls wait_for_call(const std::vector<std::string>& wanted) {
  Calls calls;
  for (int i = 0; i < 200; ++i) {
    calls = e2e::read_spd_say_calls();
    if (std::find(calls.begin(), calls.end(), wanted) != calls.end()) break;
    std::this_thread::sleep_for(50ms);
  }
  return calls;
}

// The position of `wanted` in `calls`, or -1.
long position(const Calls& calls, const std::vector<std::string>& wanted) {
  auto it = std::find(calls.begin(), calls.end(), wanted);
  return it == calls.end() ? -1 : static_cast<long>(it - calls.begin());
}

class SpeechE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    E2E_REQUIRE_RUNNER();
    m_platform.serve(kPanelPath, test_page(R"js(
      const r = {};
      r.available = await call('tts_available', {});
      r.speak = await call('tts_speak', {text: '-n dash first', lang: 'fa-IR', rate: 1.125});
      r.blank = await call('tts_speak', {text: ' \t\u3000\n'});
      r.no_text = await call('tts_speak', {lang: 'fa'});
      r.stop = await call('tts_stop', {});
      await report('commands', r);

      const pong = new Promise(resolve => {
        addEventListener('message', e => {
          if (e.data && e.data.type === 'tovri.tts.pong') resolve(true);
        });
        setTimeout(() => resolve(false), 5000);
      });
      window.postMessage({type: 'tovri.tts.ping'}, '*');
      r.pong = await pong;
      window.postMessage({type: 'tovri.tts.speak', text: '  bridge words  ', lang: 'en_US'}, '*');
      await report('bridge', {pong: r.pong});
      const frame = document.createElement('iframe');
      frame.src = 'https://app.tovri.ir/frame';
      document.body.appendChild(frame);
    )js"));
    // A frame on another platform host pings its parent, the top frame,
    // which alone has the bridge.
    m_platform.serve("/frame", test_page(R"js(
      const pong = new Promise(resolve => {
        addEventListener('message', e => {
          if (e.data && e.data.type === 'tovri.tts.pong') resolve(e.origin);
        });
        setTimeout(() => resolve(false), 5000);
      });
      window.parent.postMessage({type: 'tovri.tts.ping'}, '*');
      await report('frame', {pong: await pong, bridge: typeof window.__TOVRI_DESKTOP__});
    )js"));
    auto started = m_platform.start();
    ASSERT_TRUE(started.ok()) << started.error();
  }

  e2e::FakePlatform m_platform;
};

TEST_F(SpeechE2e, CommandsAndBridgeDriveSpdSay) {
  std::filesystem::remove(e2e::environment().spd_say_log);
  auto shell = shell_program();
  ASSERT_TRUE(shell->start().ok());

  auto commands = wait_for_tag(m_platform, "commands");
  ASSERT_TRUE(commands) << shell->summary();
  EXPECT_EQ((*commands)["available"], json({{"ok", true}}));
  EXPECT_EQ((*commands)["speak"], json({{"ok", nullptr}}));
  EXPECT_EQ((*commands)["blank"], json({{"ok", nullptr}}));
  EXPECT_EQ((*commands)["no_text"],
            json({{"error", "invalid args `text` for command `tts_speak`: command tts_speak "
                            "missing required key text"}}));
  EXPECT_EQ((*commands)["stop"], json({{"ok", nullptr}}));

  const std::vector<std::string> spoken = {"-r", "13", "-l", "fa", "--", "-n dash first"};
  Calls calls = wait_for_call(spoken);
  // "-C" stops what was spoken before the text starts; the blank text ran
  // nothing, and tts_stop ran one more "-C".
  ASSERT_GE(calls.size(), 3u) << shell->summary();
  EXPECT_EQ(calls[0], std::vector<std::string>{"-C"});
  EXPECT_EQ(calls[1], spoken);
  EXPECT_EQ(calls[2], std::vector<std::string>{"-C"});

  auto bridge = wait_for_tag(m_platform, "bridge");
  ASSERT_TRUE(bridge) << shell->summary();
  EXPECT_EQ((*bridge)["pong"], true);
  // The bridge trims the text and sends the language; the shell cuts it.
  calls = wait_for_call({"-r", "0", "-l", "en", "--", "bridge words"});
  EXPECT_GE(position(calls, {"-r", "0", "-l", "en", "--", "bridge words"}), 3) << shell->summary();

  auto frame = wait_for_tag(m_platform, "frame");
  ASSERT_TRUE(frame) << shell->summary();
  EXPECT_EQ((*frame)["pong"], kBase);  // answered by the top frame, to the frame
  EXPECT_EQ((*frame)["bridge"], "undefined");  // sub-frames get no copy
}

TEST_F(SpeechE2e, WithoutSpdSayNothingSpeaks) {
  const std::size_t calls_before = e2e::read_spd_say_calls().size();
  auto shell = shell_program();
  shell->set_env("PATH", e2e::environment().path_without_fakes);
  ASSERT_TRUE(shell->start().ok());

  auto commands = wait_for_tag(m_platform, "commands");
  ASSERT_TRUE(commands) << shell->summary();
  EXPECT_EQ((*commands)["available"], json({{"ok", false}}));
  EXPECT_EQ((*commands)["speak"], json({{"error", "no tts backend"}}));
  EXPECT_EQ((*commands)["blank"], json({{"error", "no tts backend"}}));
  EXPECT_EQ((*commands)["stop"], json({{"ok", nullptr}}));

  auto bridge = wait_for_tag(m_platform, "bridge");
  ASSERT_TRUE(bridge) << shell->summary();
  EXPECT_EQ((*bridge)["pong"], false);  // the page keeps its own speech
  EXPECT_EQ(e2e::read_spd_say_calls().size(), calls_before);
}

}  // namespace
}  // namespace commands_e2e

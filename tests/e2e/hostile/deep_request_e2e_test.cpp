// Requests nested far deeper than any page needs, sent by an admitted panel
// page exactly as the page API sends them (the channel's request event on
// the top document): each is refused with a clear error, and the shell lives
// on to answer the next call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_environment.h"
#include "shell_session.h"

namespace {

using namespace commands_e2e;

// Helpers of the page: the channel's own wire form, with ids far above the
// page API's, and iterative builders and measures of deep values.
constexpr char kDeepHelpers[] = R"js(
let nextId = 900000;
function sendRaw(text) {
  return new Promise((resolve) => {
    const id = String(nextId++);
    const onReply = (e) => {
      const d = e.detail;
      if (typeof d !== 'string' || !d.startsWith(id + ':')) return;
      document.removeEventListener('__tovri_shell_reply', onReply);
      const reply = JSON.parse(d.slice(id.length + 1));
      resolve(reply.ok ? {ok: reply.value} : {error: reply.error});
    };
    document.addEventListener('__tovri_shell_reply', onReply);
    document.dispatchEvent(new CustomEvent('__tovri_shell_request', {detail: id + ':' + text}));
  });
}
const arrays = (n) => '['.repeat(n) + ']'.repeat(n);
const objects = (n) => '{"a":'.repeat(n) + '1' + '}'.repeat(n);
function depthOf(value) {
  let depth = 0;
  for (let v = value; v !== null && typeof v === 'object'; v = Array.isArray(v) ? v[0] : v.a) depth++;
  return depth;
}
)js";

// Every way a request's value goes on in the shell: an event with page
// listeners (to all and to one web view), an event nobody listens for, a
// shell command's arguments, a built-in command's arguments and a name that
// nobody takes.
constexpr char kDeepPage[] = R"js(
const heard = [];
const unlisten = await window.__SHELL__.event.listen('deep', (e) => heard.push(depthOf(e.payload)));
const requests = {
  emit: (v) => `{"cmd":"event.emit","args":{"event":"deep","payload":${v}}}`,
  emit_to: (v) => `{"cmd":"event.emit_to","args":{"target":"main","event":"deep","payload":${v}}}`,
  tts_speak: (v) => `{"cmd":"tts_speak","args":{"text":${v}}}`,
  path_join: (v) => `{"cmd":"path.join","args":{"paths":${v}}}`,
  unknown: (v) => `{"cmd":"no_such_command","args":${v}}`,
};
const results = {};
for (const n of [50000, 1000000]) {
  for (const [name, request] of Object.entries(requests))
    results[name + ' ' + n] = await sendRaw(request(arrays(n)));
  results['emit objects ' + n] = await sendRaw(requests.emit(objects(n)));
}
// The deepest request that is read: the envelope and "args" are two of
// its levels. A large one of those travels as a parsed value.
results['emit at the bound'] = await sendRaw(requests.emit(arrays(510)));
results['emit past the bound'] = await sendRaw(requests.emit(arrays(511)));
const pad = 'p'.repeat(20000);
results['emit as a value'] = await sendRaw(
    `{"cmd":"event.emit","args":{"event":"deep","pad":"${pad}","payload":${arrays(200)}}}`);
await until(() => heard.length >= 2, 5000);
await unlisten();
for (const n of [50000, 1000000])
  results['emit unheard ' + n] = await sendRaw(requests.emit(arrays(n)));
results['label afterwards'] = await call('window.label', {});
report('deep', {results, heard});
)js";

TEST(DeepRequest, IsRefusedOnEveryPathAndTheShellAnswersOn) {
  E2E_REQUIRE_RUNNER();
  e2e::FakePlatform platform;
  e2e::Page panel(test_page(std::string(kDeepHelpers) + kDeepPage));
  panel.host = "web.tovri.ir";
  platform.serve(kPanelPath, panel);
  auto started = platform.start();
  ASSERT_TRUE(started.ok()) << started.error();
  auto shell = shell_program();
  ASSERT_TRUE(shell->start().ok());

  // A shell that died says so at once rather than after the whole wait.
  std::optional<json> report;
  for (int i = 0; i < 150 && !report && shell->running(); ++i)
    report = wait_for_tag(platform, "deep", std::chrono::seconds(1));
  ASSERT_TRUE(report) << shell->summary();
  const json& results = (*report)["results"];
  const json refused = {{"error", "command request is nested too deeply"}};
  for (const char* depth : {"50000", "1000000"}) {
    for (const char* path : {"emit", "emit_to", "tts_speak", "path_join", "unknown", "emit objects",
                             "emit unheard"}) {
      const std::string name = std::string(path) + " " + depth;
      EXPECT_EQ(results[name], refused) << name;
    }
  }
  EXPECT_EQ(results["emit at the bound"], json({{"ok", nullptr}}));
  EXPECT_EQ(results["emit past the bound"], refused);
  EXPECT_EQ(results["emit as a value"], json({{"ok", nullptr}}));
  // The listener heard what was let through, at its full depth.
  EXPECT_EQ((*report)["heard"], json::array({510, 200}));
  EXPECT_EQ(results["label afterwards"], json({{"ok", "main"}}));
  EXPECT_TRUE(shell->running()) << shell->summary();
}

}  // namespace

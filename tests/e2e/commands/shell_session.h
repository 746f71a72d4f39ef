#pragma once

// What the end-to-end tests of the page commands share: test pages that call
// commands and report what they saw, and the shell started on the panel page.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/settings.h"
#include "e2e/fake_platform.h"
#include "e2e/program_under_test.h"

namespace commands_e2e {

using namespace std::chrono_literals;
using nlohmann::json;

inline constexpr auto kReportTimeout = std::chrono::seconds(60);
inline const std::string kBase = base::settings::kBaseUrl;
// The path of the built-in panel address, where the main window starts.
inline constexpr char kPanelPath[] = "/app/merovane";

// Helpers for the scripts of test pages:
//   call(cmd, args)  -> {ok: reply} or {error: text}, never throws
//   sleep(ms)
//   until(test, ms)  -> the first truthy test() within ms, else false
//   report(tag, value) sends {tag, ...value} to the fake platform.
inline const char kPageHelpers[] = R"js(
async function call(cmd, args) {
  try { return {ok: await window.__SHELL__.invoke(cmd, args)}; }
  catch (e) { return {error: String(e)}; }
}
function sleep(ms) { return new Promise(r => setTimeout(r, ms)); }
async function until(test, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const v = test();
    if (v || Date.now() > end) return v;
    await sleep(50);
  }
}
function report(tag, value) { return __e2eReport(Object.assign({tag}, value)); }
)js";

// A page whose script runs `body` as an async function once parsed.
inline std::string test_page(const std::string& body, const std::string& head = {}) {
  return "<!doctype html><html><head><meta charset=utf-8>" + head + "<script>" +
         e2e::kReportScript + kPageHelpers + "</script></head><body><script>(async () => {\n" +
         body + "\n})().catch(e => report('exception', {error: String(e)}));</script></body></html>";
}

// The first report with `tag`.
inline std::optional<json> wait_for_tag(e2e::FakePlatform& platform, const std::string& tag,
                                        std::chrono::milliseconds timeout = kReportTimeout) {
  return platform.wait_for_report(
      [&](const json& r) { return r.is_object() && r.value("tag", "") == tag; }, timeout);
}

// The shell binary, unmodified, with shared sign-in off so that no sign-on
// traffic mixes with what the tests look at.
inline std::unique_ptr<e2e::ProgramUnderTest> shell_program(std::vector<std::string> args = {}) {
  auto shell = std::make_unique<e2e::ProgramUnderTest>(E2E_PROGRAM_TOVRI_MEROVANE, std::move(args));
  shell->set_env("TOVRI_SHARED_SIGNIN", "0");
  return shell;
}

}  // namespace commands_e2e

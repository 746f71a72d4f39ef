#pragma once

// What the framework's end-to-end tests share: the scripts their test pages
// run (a report function, a plan of commands whose outcomes are reported in
// order) and a fixture that runs the host program on one page.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/settings.h"
#include "e2e/e2e_environment.h"
#include "e2e/fake_platform.h"
#include "e2e/program_under_test.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr auto kReportTimeout = 60s;
const std::string kBase = base::settings::kBaseUrl;

// Reports go to the platform's own origin from every page, the local one
// included, as a simple request that needs no answer the page can read.
inline std::string report_function() {
  return "function __e2eSend(value) { return fetch(" + nlohmann::json(kBase + "/__report").dump() +
         ", {method: 'POST', mode: 'no-cors', body: JSON.stringify(value),"
         " headers: {'Content-Type': 'text/plain'}}); }\n";
}

// An initialization script that marks the top frame and, once the document
// is parsed, invokes `plan` ([name, args] pairs; args {"__bytes": [..]}
// become a Uint8Array) one after the other and reports every outcome.
inline std::string plan_script(const std::string& tag, const nlohmann::json& plan) {
  return "window.__TQ_E2E_INIT = 'top';\n" + report_function() +
         "(function () {\n"
         "  const tag = " + nlohmann::json(tag).dump() + ", plan = " + plan.dump() + ";\n"
         "  addEventListener('DOMContentLoaded', async () => {\n"
         "    const results = [];\n"
         "    for (const [cmd, args] of plan) {\n"
         "      const sent = args && args.__bytes ? new Uint8Array(args.__bytes) : args;\n"
         "      try { results.push({cmd, ok: await window.__SHELL__.invoke(cmd, sent)}); }\n"
         "      catch (e) { results.push({cmd, error: e}); }\n"
         "    }\n"
         "    __e2eSend({tag, results, href: location.href});\n"
         "  });\n"
         "})();\n";
}

class FrameworkE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    E2E_REQUIRE_RUNNER();
    m_platform.serve("/app/e2e", "<!doctype html><p>e2e</p>");
    serve_pages();
    auto started = m_platform.start();
    ASSERT_TRUE(started.ok()) << started.error();
  }

  virtual void serve_pages() {}

  // Runs the host on `address` ("--url" or "--local" and its value) with
  // `script`, and returns the report tagged `tag`.
  std::optional<json> run(const std::string& label, std::vector<std::string> address,
                          const std::string& script, const std::string& tag,
                          std::vector<std::string> extra = {}) {
    std::string file = tag;
    for (char& c : file)
      if (c == '/') c = '_';
    std::string path = e2e::environment().root + "/" + file + ".js";
    std::ofstream(path) << script;
    std::vector<std::string> args = {"--label", label};
    args.insert(args.end(), address.begin(), address.end());
    args.insert(args.end(), {"--script", path});
    args.insert(args.end(), extra.begin(), extra.end());
    m_host = std::make_unique<e2e::ProgramUnderTest>(E2E_PROGRAM_FRAMEWORK_E2E_HOST, args);
    auto started = m_host->start();
    if (!started.ok()) {
      ADD_FAILURE() << started.error();
      return std::nullopt;
    }
    auto report = m_platform.wait_for_report(
        [&](const json& r) { return r.is_object() && r.value("tag", "") == tag; }, kReportTimeout);
    if (!report) ADD_FAILURE() << "no report " << tag << "\n" << m_host->summary();
    return report;
  }

  // The lines "handled: NAME" that the host printed.
  std::vector<std::string> handled() const {
    std::vector<std::string> lines;
    std::string out = m_host->stdout_text();
    for (size_t at = out.find("handled: "); at != std::string::npos; at = out.find("handled: ", at + 1))
      lines.push_back(out.substr(at + 9, out.find('\n', at) - at - 9));
    return lines;
  }

  e2e::FakePlatform m_platform;
  std::unique_ptr<e2e::ProgramUnderTest> m_host;
};

}  // namespace

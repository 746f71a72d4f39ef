#pragma once

// The fixture of the shared sign-in end-to-end tests: the real shell binary
// in the runner's world, the fake platform serving a panel page that runs a
// plan of page commands, the fake sign-on endpoints mounted on the same
// HTTPS server, and the real Secret Service of the runner's session.
//
// The panel page answers every path /app/merovane on every host. On each
// load it reports {phase: "load", href, cookie, panel} (panel: the page
// global __TQ_PANEL_URL). When the address carries plan=KEY and the page
// was served with a plan under KEY, it then runs the plan's steps one after
// the other and reports {phase: "plan", plan: KEY, href, results}. A step is
// [command, args]; a result is {cmd, ok: answer} or {cmd, error: text}.
// Instead of calling a command, args {"__cookie": "a=b"} sets a cookie (its
// result is document.cookie) and args {"__goto": URL} leaves for URL (and
// ends the plan without a report).
//
// Every secret a test hands to the fakes comes from kSecrets, and after each
// test no captured output and no file under the runner's folder (but the
// keyring's own) may hold any of them.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/settings.h"
#include "e2e/command_outcome.h"
#include "e2e/fake_platform.h"
#include "e2e/program_under_test.h"
#include "fake_platform.h"
#include "signin/shared_record.h"

namespace signin_e2e {

using nlohmann::json;
using namespace std::chrono_literals;

inline const std::string kBase = base::settings::kBaseUrl;
inline const std::string kSister = base::settings::kSisterOrigin;
inline const std::string kPanelAddress = kBase + "/app/merovane?standalone=1&sv=1.0.0.3";
// A start address of its own, so that a landing on it is told apart from a
// landing on the built-in panel address.
inline std::string start_address(const std::string& plan) {
  return kBase + "/app/merovane?plan=" + plan;
}

// Values the tests send through the fakes; none may leak.
inline const std::string kPageAccess = "ACCESS-page-e2e-1f2e3d4c5b6a";
inline const std::string kMintedTicket = "TICKET-minted-e2e-9a8b7c6d5e4f";
inline const std::string kPageTicket = "TICKET-page-e2e-0a1b2c3d4e5f";
inline const std::string kSessionAccess = "ACCESS-session-e2e-7f6e5d4c3b2a";
inline const std::string kSessionRefresh = "REFRESH-session-e2e-0123456789";
inline const std::string kStoredRefresh = "REFRESH-stored-e2e-abcdef012345";
inline const std::string kRotatedRefresh = "REFRESH-rotated-e2e-fedcba9876";
inline const std::string kFreshAccess = "ACCESS-fresh-e2e-5566778899aa";
inline const std::string kHandoffTicket = "TICKET-handoff-e2e-1234567890ab";
inline const std::vector<std::string> kSecrets = {
    kPageAccess,     kMintedTicket,   kPageTicket,  kSessionAccess, kSessionRefresh,
    kStoredRefresh,  kRotatedRefresh, kFreshAccess, kHandoffTicket};

inline const std::string kUserId = "user_e2e-42";

// Replies of the fake sign-on platform.
std::string refresh_reply(const std::string& token, const std::string& refresh);
std::string ticket_reply(const std::string& ticket);
std::string client_session_reply(const std::string& user, const std::string& token,
                                 const std::string& refresh);

// One plan step, and a plan of steps, always JSON arrays.
inline json step(const std::string& command, json args = json::object()) {
  return json::array({command, std::move(args)});
}
inline json plan(std::vector<json> steps) {
  json all = json::array();
  for (json& one : steps) all.push_back(std::move(one));
  return all;
}

// "ok: VALUE" or "error: TEXT" for one plan result.
using e2e::outcome;

class SigninE2e : public ::testing::Test {
 protected:
  // Starts from an empty vault and store directory, serves the session page
  // and the panel page without plans, and calls script_platform() and
  // serve_pages() before the platform starts.
  void SetUp() override;
  // Stops every program and checks that no secret leaked.
  void TearDown() override;

  virtual void script_platform() {}

  // Serves the panel page with `plans` (an object of KEY: steps).
  void serve_panel(const json& plans);

  // Starts the shell with `args`; `env` pairs are set first.
  e2e::ProgramUnderTest& start_shell(std::vector<std::string> args,
                                     std::vector<std::pair<std::string, std::string>> env = {});
  // Runs `tovri-merovane --tovri-signout` to its end; true when it exited 0.
  bool sign_out_from_another_process();

  // `match` runs under the platform's lock: it may look only at the report.
  std::optional<json> wait_for_load(const std::function<bool(const json&)>& match,
                                    std::chrono::milliseconds timeout = 60s);
  std::optional<json> wait_for_plan(const std::string& key, std::chrono::milliseconds timeout = 90s);
  std::vector<json> loads() const;
  // Polls for the load report of `href` that comes after the first
  // `seen_before` ones.
  std::optional<json> wait_for_new_load(const std::string& href, size_t seen_before,
                                        std::chrono::milliseconds timeout = 60s);
  size_t load_count(const std::string& href) const;

  // Polls the shell's standard error until `count` lines contain `text`.
  bool wait_for_log(const std::string& text, size_t count = 1,
                    std::chrono::milliseconds timeout = 30s) const;
  size_t log_count(const std::string& text) const;

  void store_record(const std::string& user, const std::string& refresh);
  // The vault's record, nullopt when none; fails the test on a vault error.
  std::optional<signin::SharedRecord> stored_record();
  int64_t marker() const;
  void write_marker(int64_t value) const;

  e2e::FakePlatform m_web;
  signin_fake::FakePlatform m_signon;
  e2e::ProgramUnderTest* m_shell = nullptr;
  std::vector<std::unique_ptr<e2e::ProgramUnderTest>> m_programs;
};

}  // namespace signin_e2e

/*
 * Runs the real shell against a fake platform and lets the tests see what happened from four
 * sides: reports posted by the served pages, requests at the sign-on endpoints, the shell's
 * standard error, and the vault and marker on disk. SetUp clears the device state, lets the
 * derived fixture script its replies and then starts the server; a test serves its plans and
 * starts a shell. The page runs the plan named in its address and reports back, and the wait
 * functions poll for that. TearDown stops the programs before it searches their output and files
 * for secrets.
 */
#include "signin_e2e.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "e2e/e2e_environment.h"
#include "signin/signed_out_marker.h"
#include "signin/store_dir.h"
#include "signin/vault.h"

namespace signin_e2e {

namespace fs = std::filesystem;

std::string refresh_reply(const std::string& token, const std::string& refresh) {
  return json{{"token", token}, {"refreshToken", refresh}}.dump();
}

std::string ticket_reply(const std::string& ticket) { return json{{"ticket", ticket}}.dump(); }

std::string client_session_reply(const std::string& user, const std::string& token,
                                 const std::string& refresh) {
  // The inner double braces make `user` an object with an `id`; a single pair would give the array
  // [\"id\", user].
  return json{{"user", {{"id", user}}}, {"token", token}, {"refreshToken", refresh}}.dump();
}

namespace {

// The panel page. Reports go to the page's own origin; the page is never
// cached, so no secret of a plan can end up in a cache file by our doing.
std::string panel_html(const json& plans) {
  // The page first reports its load and then runs the plan whose key is in the `plan` parameter;
  // an address without a known key ends after the load report. A rejected command is recorded as
  // an error and the plan goes on. A `__cookie` step sets a cookie and records the cookies the
  // page then sees. A `__goto` step leaves the page, so no plan report follows. Otherwise that
  // report comes after the last step and holds the results in order.
  return std::string("<!doctype html><meta charset=utf-8><title>panel</title><script>") +
         e2e::kReportScript +
         "\n(async function () {\n"
         "  const plans = " + plans.dump() + ";\n"
         "  await __e2eReport({phase: 'load', href: location.href, cookie: document.cookie,"
         " panel: typeof window.__TQ_PANEL_URL === 'string' ? window.__TQ_PANEL_URL : null});\n"
         "  const key = new URLSearchParams(location.search).get('plan');\n"
         "  if (key === null || !plans[key]) return;\n"
         "  const results = [];\n"
         "  for (const [cmd, args] of plans[key]) {\n"
         "    if (args && typeof args.__cookie === 'string') {\n"
         "      document.cookie = args.__cookie + '; path=/; max-age=3600';\n"
         "      results.push({cmd, ok: document.cookie});\n"
         "      continue;\n"
         "    }\n"
         "    if (args && typeof args.__goto === 'string') { location.href = args.__goto; return; }\n"
         "    try { results.push({cmd, ok: await window.__SHELL__.invoke(cmd, args)}); }\n"
         "    catch (e) { results.push({cmd, error: e}); }\n"
         "  }\n"
         "  await __e2eReport({phase: 'plan', plan: key, href: location.href, results});\n"
         "})();\n"
         "</script>";
}

// Tests serve the same path again with other plans, and no-store makes the next shell fetch the
// new page.
e2e::Page uncached(std::string html) {
  e2e::Page page(std::move(html));
  page.headers.emplace("Cache-Control", "no-store");
  return page;
}

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every regular file under `root` but the keyring's own folder (the vault).
void expect_no_secret_in_files(const fs::path& root) {
  std::error_code error;
  // The overloads with an error code do not throw while the tree is walked; on an error the loop
  // simply ends.
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().filename() == "keyrings" && it->is_directory()) {
      // Has to be called before the iterator moves on, or it would already have entered the
      // folder. The vault is the one place where the refresh token belongs.
      it.disable_recursion_pending();
      continue;
    }
    // is_regular_file follows links, so links are sorted out separately; a target under the root
    // is visited at its own path anyway.
    if (!it->is_regular_file() || it->is_symlink()) continue;
    std::string content = read_all(it->path());
    for (const std::string& secret : kSecrets) {
      EXPECT_EQ(content.find(secret), std::string::npos)
          << "secret " << secret << " found in " << it->path();
    }
  }
}

}  // namespace

void SigninE2e::SetUp() {
  // Comes first because the next lines delete the sign-in record and the lock file of the device
  // they run on.
  E2E_REQUIRE_RUNNER();
  // Each test starts from a device without a shared sign-in.
  ASSERT_TRUE(signin::vault_delete(signin::vault_entry()).ok());
  std::error_code ignored;
  // The error code is ignored because on a fresh device there is no file to remove.
  fs::remove(signin::join_path(signin::signin_dir(), "signed-out-at"), ignored);
  fs::remove(signin::join_path(signin::signin_dir(), "device.lock"), ignored);

  m_signon.mount(m_web.https_server());
  script_platform();
  // Serves the panel without plans, so tests that look only at loads need not call serve_panel.
  serve_panel(json::object());
  // Stands in for the address that a ticket hand-off opens. It reports its load like the panel
  // page but runs no plan.
  m_web.serve("/api/sso/session",
              uncached(std::string("<!doctype html><script>") + e2e::kReportScript +
                       "__e2eReport({phase: 'load', href: location.href, cookie: document.cookie,"
                       " panel: typeof window.__TQ_PANEL_URL === 'string' ?"
                       " window.__TQ_PANEL_URL : null});</script>"));
  auto started = m_web.start();
  ASSERT_TRUE(started.ok()) << started.error();
}

void SigninE2e::TearDown() {
  // Goes before the stops, so that a reply still held back does not keep the server or a program
  // waiting.
  m_signon.release_stalls();
  // A loop of its own: the output of a program is complete only once it has stopped, and the
  // search below needs all of it.
  for (auto& program : m_programs) program->stop();
  for (auto& program : m_programs) {
    for (const std::string& secret : kSecrets) {
      EXPECT_EQ(program->stderr_text().find(secret), std::string::npos)
          << "secret " << secret << " in standard error\n" << program->summary();
      EXPECT_EQ(program->stdout_text().find(secret), std::string::npos)
          << "secret " << secret << " in standard output";
    }
  }
  // GoogleTest calls TearDown even when SetUp failed or skipped, so the runner is checked again
  // before its root is searched.
  if (e2e::under_runner()) expect_no_secret_in_files(e2e::environment().root);
}

void SigninE2e::serve_panel(const json& plans) {
  m_web.serve("/app/merovane", uncached(panel_html(plans)));
}

e2e::ProgramUnderTest& SigninE2e::start_shell(
    std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env) {
  // m_programs keeps earlier programs as well, so TearDown can search the output of a shell that
  // the test has already stopped.
  m_programs.push_back(std::make_unique<e2e::ProgramUnderTest>(E2E_PROGRAM_TOVRI_MEROVANE,
                                                                std::move(args)));
  e2e::ProgramUnderTest& shell = *m_programs.back();
  for (auto& [name, value] : env) shell.set_env(name, value);
  auto started = shell.start();
  // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void.
  EXPECT_TRUE(started.ok()) << started.error();
  // From here on the log functions and failure messages refer to this shell, even if an earlier
  // one is still running.
  m_shell = &shell;
  return shell;
}

bool SigninE2e::sign_out_from_another_process() {
  // m_shell is left alone, so log checks after this call still read the shell and not the
  // short-lived process.
  m_programs.push_back(std::make_unique<e2e::ProgramUnderTest>(
      E2E_PROGRAM_TOVRI_MEROVANE, std::vector<std::string>{"--tovri-signout"}));
  e2e::ProgramUnderTest& other = *m_programs.back();
  if (!other.start().ok()) return false;
  auto status = other.wait_for_exit(30s);
  EXPECT_TRUE(status && status->exited_with(0)) << other.summary();
  return status && status->exited_with(0);
}

std::optional<json> SigninE2e::wait_for_load(const std::function<bool(const json&)>& match,
                                             std::chrono::milliseconds timeout) {
  // `match` is called last and so sees only load objects; it can read their fields without
  // checking the shape first.
  auto report = m_web.wait_for_report(
      [&](const json& r) { return r.is_object() && r.value("phase", "") == "load" && match(r); },
      timeout);
  if (!report && m_shell) ADD_FAILURE() << "no matching load report\n" << m_shell->summary();
  return report;
}

std::optional<json> SigninE2e::wait_for_plan(const std::string& key,
                                             std::chrono::milliseconds timeout) {
  auto report = m_web.wait_for_report(
      [&](const json& r) {
        // is_object has to come first, because value() throws on JSON that is not an object.
        return r.is_object() && r.value("phase", "") == "plan" && r.value("plan", "") == key;
      },
      timeout);
  if (!report && m_shell) ADD_FAILURE() << "no report of plan " << key << "\n" << m_shell->summary();
  return report;
}

std::vector<json> SigninE2e::loads() const {
  std::vector<json> found;
  for (const json& r : m_web.reports()) {
    if (r.is_object() && r.value("phase", "") == "load") found.push_back(r);
  }
  return found;
}

size_t SigninE2e::load_count(const std::string& href) const {
  size_t count = 0;
  // The comparison adds 0 or 1.
  for (const json& load : loads()) count += load["href"] == href;
  return count;
}

std::optional<json> SigninE2e::wait_for_new_load(const std::string& href, size_t seen_before,
                                                 std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    size_t seen = 0;
    for (const json& load : loads()) {
      // Skips the first `seen_before` matches: with 1 the second load of the address is returned.
      // The caller has to take that count before the action that causes the new load.
      if (load["href"] == href && ++seen > seen_before) return load;
    }
    // Checked after the search, so the reports are looked at once even with a time limit of zero.
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(20ms);
  }
  if (m_shell) ADD_FAILURE() << "no new load of " << href << "\n" << m_shell->summary();
  return std::nullopt;
}

size_t SigninE2e::log_count(const std::string& text) const {
  if (!m_shell) return 0;
  std::istringstream lines(m_shell->stderr_text());
  size_t count = 0;
  for (std::string line; std::getline(lines, line);) {
    // Counts lines and not occurrences, and any part of a line will do: a short prefix such as
    // \"[tovri-signin] mint:\" also counts lines with different endings.
    if (line.find(text) != std::string::npos) ++count;
  }
  return count;
}

// Satisfied by `count` lines or more, so a test that wants an exact number also calls log_count. A
// time-out adds no failure of its own; the caller has to check the result.
bool SigninE2e::wait_for_log(const std::string& text, size_t count,
                             std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (log_count(text) < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Goes through the same record and vault code that stored_record uses for reading. A failed ASSERT
// leaves only this function, and the test itself goes on.
void SigninE2e::store_record(const std::string& user, const std::string& refresh) {
  auto record = signin::SharedRecord::create(user, refresh);
  ASSERT_TRUE(record);
  auto stored = signin::vault_store(signin::vault_entry(), record->to_json());
  ASSERT_TRUE(stored.ok()) << stored.error();
}

std::optional<signin::SharedRecord> SigninE2e::stored_record() {
  auto loaded = signin::load_shared_record(signin::vault_entry());
  EXPECT_TRUE(loaded.ok()) << loaded.error();
  // Empty both when there is no record and when loading failed; the second case has already been
  // reported as a failure above.
  return loaded.ok() ? loaded.value() : std::nullopt;
}

// Reads the folder anew on each call, so it sees what another process has written since.
int64_t SigninE2e::marker() const { return signin::read_signed_out_at(signin::signin_dir()); }

void SigninE2e::write_marker(int64_t value) const {
  std::error_code ignored;
  // The folder may not exist yet when no program has run, and the stream below would not create
  // it.
  fs::create_directories(signin::signin_dir(), ignored);
  std::ofstream(signin::join_path(signin::signin_dir(), "signed-out-at"), std::ios::trunc)
      << value << "\n";
}

}  // namespace signin_e2e

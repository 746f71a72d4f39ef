/*
 * Carries out the page's sign-in commands and turns their outcomes into answers. The spawn
 * functions move a request into a task on the async runtime; that task hands the store work to the
 * blocking pool through run_worker and waits for it. Minting and sharing run one common body, and
 * both sign-out commands go through signin_forget. The state command instead reads the vault
 * directly on the calling thread.
 */
#include "shell/signin_commands.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/url.h"
#include "shell/blocking_wait.h"
#include "shell/own_page.h"
#include "shell/panel_address.h"
#include "signin/feature_switch.h"
#include "signin/shared_store.h"
#include "signin/signed_out_marker.h"
#include "signin/signin_log.h"
#include "signin/start_handoff.h"
#include "signin/store_dir.h"
#include "signin/vault.h"
#include "signin/workers.h"

namespace shell {

namespace {

constexpr char kNotOwnPage[] = "no";
constexpr char kWorkerDropped[] = "worker";

using WorkerResult = signin::SigninResult<bool>;

// Runs one worker on the blocking pool and waits for it; "worker" when the
// pool dropped it unrun, its error word when it failed.
base::Result<bool> run_worker(framework::WorkerPool& pool, std::function<WorkerResult()> worker) {
  // An empty result means the worker never delivered an outcome, which is kept apart from a worker
  // that ran and returned an error of its own.
  std::optional<WorkerResult> result = wait_for_blocking(
      [&pool](std::function<void()> task) { pool.spawn(std::move(task)); }, std::move(worker));
  if (!result) return base::err(kWorkerDropped);
  if (!result->ok()) return base::err(std::string(signin::signin_error_word(result->error())));
  return result->value();
}

void answer(framework::Invoke& invoke, const base::Result<bool>& result) {
  if (result.ok()) invoke.resolve(result.value());
  else invoke.reject(result.error());
}

enum class Exchange { Mint, Share };

// The body shared by mint and share: they differ in the argument and the
// worker only.
void sign_in_with(framework::Invoke& invoke, Exchange exchange) {
  const char* key = exchange == Exchange::Mint ? "access" : "ticket";
  auto secret = invoke.arg<std::string>(key);
  // An argument error is answered before the page check and the switch, so a request without its
  // argument gets that error even while shared sign-in is off.
  if (!secret.ok()) return invoke.reject(secret.error());
  if (!is_own_page(invoke.window())) return invoke.reject(kNotOwnPage);
  if (!signin::shared_signin_enabled()) return invoke.resolve(false);

  // The worker runs on another thread, so it owns its directory and its text instead of referring
  // to locals of this call.
  std::function<WorkerResult()> worker =
      [exchange, dir = signin::signin_dir(), text = std::move(secret).value()]() {
        return exchange == Exchange::Mint ? signin::mint_worker(dir, text)
                                          : signin::adopt_worker(dir, text);
      };
  answer(invoke, run_worker(invoke.app().blocking_pool(), std::move(worker)));
}

void spawn_task(framework::Invoke invoke, void (*body)(framework::Invoke)) {
  // The pool has to be fetched before the move in the next statement, which leaves `invoke`
  // without its request.
  framework::WorkerPool& runtime = invoke.app().runtime();
  runtime.spawn([invoke = std::move(invoke), body]() { body(invoke); });
}

}  // namespace

void tovri_signin_state(framework::Invoke& invoke) {
  if (!is_own_page(invoke.window())) return invoke.reject(kNotOwnPage);
  bool signed_in = false;
  if (signin::shared_signin_enabled()) {
    signin::SharedStore store = signin::make_shared_store(signin::signin_dir());
    auto loaded = signin::load_shared_record(store.vault);
    // A failed load and a vault without a record both give false, so the page cannot tell them
    // apart.
    signed_in = loaded.ok() && loaded.value().has_value();
  }
  invoke.resolve(nlohmann::json{{"signed_in", signed_in}});
}

void tovri_signin_mint(framework::Invoke invoke) { sign_in_with(invoke, Exchange::Mint); }

void tovri_signin_share(framework::Invoke invoke) { sign_in_with(invoke, Exchange::Share); }

base::Result<bool> signin_forget(framework::WorkerPool& blocking_pool) {
  // This false is a success and not an error, so tovri_signin_forget_here goes on to clear the web
  // view even when shared sign-in is off.
  if (!signin::shared_signin_enabled()) return false;
  return run_worker(blocking_pool,
                    [dir = signin::signin_dir()]() { return signin::forget_worker(dir); });
}

void tovri_signin_forget(framework::Invoke invoke) {
  answer(invoke, signin_forget(invoke.app().blocking_pool()));
}

void tovri_signin_forget_here(framework::Invoke invoke) {
  if (!is_own_page(invoke.window())) return invoke.reject(kNotOwnPage);
  base::Result<bool> existed = signin_forget(invoke.app().blocking_pool());
  // Returning here leaves the marker value, the website data and the shown page as they were.
  if (!existed.ok()) return invoke.reject(existed.error());

  // This app's own sign-out is handled here; the watcher must not take it
  // for one made elsewhere.
  signin::LAST_SIGNED_OUT_AT.exchange(signin::read_signed_out_at(signin::signin_dir()));
  signin::log_signin("forget: this app clears its cookies now");
  // Clearing is requested before navigating, so that the panel page is not asked for with the old
  // session's data. Neither result changes the answer, which reports only what the sign-out found.
  framework::WebView view = invoke.webview();
  (void)view.clear_all_browsing_data();
  if (auto panel = base::parse_url(PANEL_ADDRESS)) (void)view.navigate(panel->href());
  invoke.resolve(existed.value());
}

void spawn_mint(framework::Invoke invoke) { spawn_task(std::move(invoke), tovri_signin_mint); }
void spawn_share(framework::Invoke invoke) { spawn_task(std::move(invoke), tovri_signin_share); }
void spawn_forget(framework::Invoke invoke) { spawn_task(std::move(invoke), tovri_signin_forget); }
void spawn_forget_here(framework::Invoke invoke) {
  spawn_task(std::move(invoke), tovri_signin_forget_here);
}

}  // namespace shell

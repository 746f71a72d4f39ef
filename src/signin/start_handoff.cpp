/*
 * Turns the device's shared sign-in into an address that signs the page in. Control runs from the
 * signed-out marker through the device lock, the vault record, the refresh, the vault write and
 * the ticket to the address; the first step that fails ends the run with its HandoffFailure. Both
 * start_handoff overloads go through hand_off and log its result afterwards, when the lock has
 * been released.
 */
#include "signin/start_handoff.h"

#include "signin/device_lock.h"
#include "signin/exchanges.h"
#include "signin/handoff_url.h"
#include "signin/signed_out_marker.h"
#include "signin/signin_log.h"
#include "signin/store_dir.h"

namespace signin {

std::atomic<int64_t> LAST_SIGNED_OUT_AT{0};

std::string_view handoff_failure_word(HandoffFailure failure) {
  switch (failure) {
    case HandoffFailure::NoRecord: return "no-record";
    case HandoffFailure::Refused: return "refused";
    case HandoffFailure::Offline: return "offline";
    case HandoffFailure::Busy: return "busy";
    case HandoffFailure::NoVault: return "no-vault";
  }
  return "offline";
}

namespace {

HandoffResult failed(HandoffFailure failure) { return HandoffResult{{}, failure}; }

// Steps under the held lock; the caller releases it.
HandoffResult hand_off_locked(std::string_view start_address, SharedStore& store) {
  auto loaded = load_shared_record(store.vault);
  if (!loaded.ok()) return failed(HandoffFailure::NoVault);
  if (!loaded.value()) return failed(HandoffFailure::NoRecord);
  const SharedRecord& stored = *loaded.value();

  auto refreshed = refresh_session(store.client, stored.refresh_token);
  if (!refreshed.ok()) {
    // Only Unauthorized condemns the stored record. With Failed or Malformed the record stays in
    // the vault for a later start.
    if (refreshed.error() != NetError::Unauthorized) return failed(HandoffFailure::Offline);
    (void)vault_delete(store.vault);
    return failed(HandoffFailure::Refused);
  }

  auto rotated = SharedRecord::create(stored.user_id, refreshed.value().refresh_token);
  if (!rotated) return failed(HandoffFailure::NoVault);
  // The rotated token goes into the vault before the ticket is minted, so if mint_ticket then
  // fails for lack of a connection, the next start still finds the newest refresh token.
  if (!vault_store(store.vault, rotated->to_json()).ok()) return failed(HandoffFailure::NoVault);

  auto ticket = mint_ticket(store.client, refreshed.value().token);
  if (!ticket.ok()) {
    if (ticket.error() != NetError::Unauthorized) return failed(HandoffFailure::Offline);
    (void)vault_delete(store.vault);
    return failed(HandoffFailure::Refused);
  }
  // The NoRecord here is a mere filler: ok() looks at the address alone, so failure has no meaning
  // on success.
  return HandoffResult{session_url(ticket.value(), normalize_next(start_address),
                                   store.client.base_url()),
                       HandoffFailure::NoRecord};
}

HandoffResult hand_off(std::string_view start_address, SharedStore& store) {
  // Done before the wait for the lock, so the marker is recorded even when the result is Busy.
  LAST_SIGNED_OUT_AT.exchange(read_signed_out_at(store.dir));
  auto lock = acquire_device_lock(store.dir, store.lock_timeout);
  if (!lock.ok()) return failed(HandoffFailure::Busy);
  HandoffResult result = hand_off_locked(start_address, store);
  lock->release();
  return result;
}

void log_handoff(const HandoffResult& result) {
  if (result.ok()) {
    log_signin("start: shared session \u2192 ticket hand-off");
  } else {
    log_signin("start: own sign-in (" + std::string(handoff_failure_word(result.failure)) + ")");
  }
}

}  // namespace

HandoffResult start_handoff(std::string_view start_address, SharedStore& store) {
  HandoffResult result = hand_off(start_address, store);
  log_handoff(result);
  return result;
}

HandoffResult start_handoff(std::string_view start_address) {
  // The lambda ends the life of the store before the log line is written.
  HandoffResult result = [&] {
    SharedStore store = make_shared_store(signin_dir());
    return hand_off(start_address, store);
  }();
  log_handoff(result);
  return result;
}

}  // namespace signin

/*
 * Runs the blocking sign-in and sign-out jobs, each on a store of its own, and logs one outcome
 * line per job. mint_worker and adopt_worker share run_signin: an access token is first traded for
 * a ticket, and from there both follow adopt_ticket, which fetches a session and writes the
 * record. forget_worker leaves its work to sign_out_everywhere.
 */
#include "signin/workers.h"


#include "base/unicode.h"
#include "signin/device_lock.h"
#include "signin/exchanges.h"
#include "signin/shared_store.h"
#include "signin/sign_out.h"
#include "signin/signin_log.h"

namespace signin {
namespace {

// Only valid UTF-8 is trimmed; other bytes count as not blank and are passed on.
bool is_blank(const std::string& text) {
  return base::is_valid_utf8(text) ? base::trim_white_space(text).empty() : text.empty();
}

// Under a held lock: turns the ticket into a client session and stores it.
SigninResult<bool> adopt_ticket(SharedStore& store, const std::string& ticket) {
  auto session = fetch_client_session(store.client, ticket);
  if (!session.ok()) return from_net_error(session.error());
  auto record = SharedRecord::create(session.value().user_id, session.value().refresh_token);
  if (!record) return SigninError::NoVault;
  // The vault is written last, so a failed exchange leaves the old record untouched.
  if (!vault_store(store.vault, record->to_json()).ok()) return SigninError::NoVault;
  return true;
}

enum class Start { FromAccessToken, FromTicket };

SigninResult<bool> run_signin(Start start, std::string dir, const std::string& input,
                              std::string_view base_url) {
  SharedStore store = make_shared_store(std::move(dir), base_url);
  // Tested before the lock, so blank input neither waits nor reaches the network.
  if (is_blank(input)) {
    return start == Start::FromAccessToken ? SigninError::BadToken : SigninError::BadTicket;
  }
  // Lives until run_signin returns and so covers both exchanges and the vault write.
  auto lock = acquire_device_lock(store.dir, store.lock_timeout);
  if (!lock.ok()) return SigninError::Busy;

  if (start == Start::FromTicket) return adopt_ticket(store, input);

  auto ticket = mint_ticket(store.client, input);
  if (!ticket.ok()) return from_net_error(ticket.error());
  return adopt_ticket(store, ticket.value());
}

void log_outcome(std::string_view worker, const SigninResult<bool>& result,
                 std::string_view success) {
  std::string line(worker);
  line.append(": ");
  line.append(result.ok() ? success : signin_error_word(result.error()));
  log_signin(line);
}

}  // namespace

SigninResult<bool> mint_worker(std::string dir, std::string access_token, std::string_view base_url) {
  auto result = run_signin(Start::FromAccessToken, std::move(dir), access_token, base_url);
  log_outcome("mint", result, "shared record written");
  return result;
}

SigninResult<bool> adopt_worker(std::string dir, std::string ticket, std::string_view base_url) {
  auto result = run_signin(Start::FromTicket, std::move(dir), ticket, base_url);
  log_outcome("adopt", result, "shared record written");
  return result;
}

SigninResult<bool> forget_worker(std::string dir, std::string_view base_url) {
  // The store is gone when the lambda returns, before the outcome is logged.
  auto result = [&]() -> SigninResult<bool> {
    SharedStore store = make_shared_store(std::move(dir), base_url);
    return sign_out_everywhere(store);
  }();
  // ok() is tested first because value() needs a success. After a failure "no record" is passed
  // but not printed, as log_outcome then takes the error's word.
  log_outcome("forget", result,
              result.ok() && result.value() ? "record removed" : "no record");
  return result;
}

}  // namespace signin

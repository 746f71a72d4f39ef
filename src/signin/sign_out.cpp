#include "signin/sign_out.h"

#include "signin/device_lock.h"
#include "signin/exchanges.h"
#include "signin/signed_out_marker.h"

namespace signin {

SigninResult<bool> sign_out_everywhere(SharedStore& store) {
  auto lock = acquire_device_lock(store.dir, store.lock_timeout);
  if (!lock.ok()) return SigninError::Busy;

  auto record = load_shared_record(store.vault);
  if (!record.ok()) return SigninError::NoVault;
  const bool existed = record.value().has_value();

  if (existed) logout_session(store.client, record.value()->refresh_token);
  if (!vault_delete(store.vault).ok()) return SigninError::NoVault;

  raise_signed_out_at(store.dir);
  lock->release();
  return existed;
}

}  // namespace signin

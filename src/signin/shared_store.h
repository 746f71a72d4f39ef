#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/settings.h"
#include "signin/signin_client.h"
#include "signin/vault.h"

namespace signin {

// The handle of one shared-record operation.
struct SharedStore {
  VaultEntry vault;
  std::string dir;
  std::chrono::milliseconds lock_timeout;
  SigninClient client;
};

inline constexpr std::chrono::milliseconds kLockTimeout{3000};

// A store on `dir` with the shared record's vault entry, the 3 s lock
// time-out and a client for `base_url`.
inline SharedStore make_shared_store(std::string dir,
                                     std::string_view base_url = base::settings::kBaseUrl) {
  return SharedStore{vault_entry(), std::move(dir), kLockTimeout, signin_client(base_url)};
}

}  // namespace signin

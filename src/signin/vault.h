#pragma once

#include <optional>
#include <string>

#include "base/result.h"
#include "signin/shared_record.h"

namespace signin {

// The names of the shared record's vault item.
struct VaultEntry {
  std::string service;
  std::string account;
};

// "ir.tovri.desktop.signin" / "shared".
VaultEntry vault_entry();

// Replaces the secret of the item named by `entry` with `text`, creating the
// item in the default collection when none exists. Items written by the
// platform's other apps are found by their "service", "username" and
// "target" attributes alone and updated in place, so there is never a
// second item. On failure returns the Secret Service's message; the item is
// then as the service left it.
base::Result<void> vault_store(const VaultEntry& entry, const std::string& text);

// Deletes the item. No item is success; any other failure gives its message.
base::Result<void> vault_delete(const VaultEntry& entry);

// What the vault holds: a valid record, nullopt when there is no item or its
// secret is not a valid record (the item stays), or a failure message when
// the Secret Service cannot be reached, refuses, or holds a secret that is
// not UTF-8.
base::Result<std::optional<SharedRecord>> load_shared_record(const VaultEntry& entry);

}  // namespace signin

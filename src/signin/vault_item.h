#pragma once

#include <optional>
#include <string>

#include "base/result.h"
#include "signin/vault.h"

namespace signin {

// A handle on the vault item of one entry: the Secret Service connection
// and the item's attributes. Opened per operation and released at its end.
class VaultItem {
 public:
  ~VaultItem();
  VaultItem(VaultItem&& other) noexcept;
  VaultItem(const VaultItem&) = delete;
  VaultItem& operator=(const VaultItem&) = delete;
  VaultItem& operator=(VaultItem&&) = delete;

  // The secret text; nullopt when no item matches. Fails with the service's
  // message, or when the secret is not valid UTF-8.
  base::Result<std::optional<std::string>> get_secret() const;

  // Sets the secret of every matching item, or creates one.
  base::Result<void> set_secret(const std::string& text) const;

  // Deletes every matching item; none is success.
  base::Result<void> delete_item() const;

 private:
  friend base::Result<VaultItem> open_vault_entry(const VaultEntry& entry);
  VaultItem(void* service, VaultEntry entry);

  void* m_service;  // SecretService*, one reference owned
  VaultEntry m_entry;
};

// Connects to the Secret Service on the session bus for `entry`. Fails with
// the service's message when it cannot be reached.
base::Result<VaultItem> open_vault_entry(const VaultEntry& entry);

}  // namespace signin

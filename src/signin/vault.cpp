/*
 * Offers the vault as free functions, each of which opens its own VaultItem, does one operation
 * and drops the handle on return.
 */
#include "signin/vault.h"

#include "signin/vault_item.h"

namespace signin {

VaultEntry vault_entry() { return VaultEntry{"ir.tovri.desktop.signin", "shared"}; }

base::Result<void> vault_store(const VaultEntry& entry, const std::string& text) {
  auto item = open_vault_entry(entry);
  if (!item.ok()) return base::err(item.error());
  return item->set_secret(text);
}

base::Result<void> vault_delete(const VaultEntry& entry) {
  auto item = open_vault_entry(entry);
  if (!item.ok()) return base::err(item.error());
  return item->delete_item();
}

base::Result<std::optional<SharedRecord>> load_shared_record(const VaultEntry& entry) {
  auto item = open_vault_entry(entry);
  if (!item.ok()) return base::err(item.error());
  auto secret = item->get_secret();
  if (!secret.ok()) return base::err(secret.error());
  // A missing item is a success without a value, so callers can tell it from a vault that failed.
  if (!secret.value()) return std::optional<SharedRecord>();
  return parse_shared_record(*secret.value());
}

}  // namespace signin

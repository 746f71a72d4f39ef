/*
 * Reads, writes and deletes the shared secret through libsecret's blocking calls. open_vault_entry
 * obtains the service reference that a VaultItem owns; get_secret and set_secret find their items
 * through search, while delete_item hands the same attributes to the service directly. Every GLib
 * object sits in a unique_ptr with its own deleter or is freed by hand, and every GError ends in
 * error_text or is freed.
 */
#include "signin/vault_item.h"

#include <libsecret/secret.h>

#include <memory>

#include "base/unicode.h"

namespace signin {
namespace {

// The item is matched by these three attributes alone, whatever schema name
// another app stored it under.
const SecretSchema* lookup_schema() {
  // Static because the function returns its address. "application" has to be declared for
  // set_secret to store it, though match_attributes leaves it out.
  static const SecretSchema schema = {
      "ir.tovri.desktop.signin",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

constexpr char kTarget[] = "default";
constexpr char kApplication[] = "tovri-merovane";

struct GHashTableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, GHashTableUnref>;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Frees the list nodes and drops the reference held on each item.
struct ItemListFree {
  void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ItemList = std::unique_ptr<GList, ItemListFree>;

struct SecretValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};

// The table frees its keys and values with g_free, so each string put into it must be a g_strdup
// copy, never a literal.
Attributes match_attributes(const VaultEntry& entry) {
  GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  g_hash_table_insert(table, g_strdup("service"), g_strdup(entry.service.c_str()));
  g_hash_table_insert(table, g_strdup("username"), g_strdup(entry.account.c_str()));
  g_hash_table_insert(table, g_strdup("target"), g_strdup(kTarget));
  return Attributes(table);
}

// The one place where a GError becomes text.
base::Error error_text(GError* raw, const char* fallback) {
  // Takes ownership of the error, so callers must not free it afterwards. The fallback serves when
  // there is no error object or it has no message.
  ErrorPtr error(raw);
  return base::err(error && error->message ? error->message : fallback);
}

// SECRET_SEARCH_ALL asks for every match instead of just one, and SECRET_SEARCH_UNLOCK unlocks
// locked items first, which may prompt the user. No match is a success with a null list.
base::Result<ItemList> search(SecretService* service, const VaultEntry& entry,
                              SecretSearchFlags flags) {
  Attributes attributes = match_attributes(entry);
  GError* error = nullptr;
  GList* items = secret_service_search_sync(service, lookup_schema(), attributes.get(),
                                            static_cast<SecretSearchFlags>(flags | SECRET_SEARCH_ALL |
                                                                           SECRET_SEARCH_UNLOCK),
                                            nullptr, &error);
  if (error) {
    g_list_free_full(items, g_object_unref);
    return error_text(error, "secret search failed");
  }
  return ItemList(items);
}

// The header holds the service as void*, so it needs no libsecret include; the type is restored
// here.
SecretService* as_service(void* p) { return static_cast<SecretService*>(p); }

}  // namespace

VaultItem::VaultItem(void* service, VaultEntry entry) : m_service(service), m_entry(std::move(entry)) {}

VaultItem::VaultItem(VaultItem&& other) noexcept
    : m_service(other.m_service), m_entry(std::move(other.m_entry)) {
  // Leaves one owner of the reference: the destructor of the moved-from object then finds null and
  // releases nothing.
  other.m_service = nullptr;
}

VaultItem::~VaultItem() {
  if (m_service) g_object_unref(as_service(m_service));
}

base::Result<VaultItem> open_vault_entry(const VaultEntry& entry) {
  GError* error = nullptr;
  // Opens the session too, which secrets need in order to be transferred. The reference returned
  // here passes to the VaultItem, whose destructor drops it.
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  if (!service) return error_text(error, "Secret Service unavailable");
  if (error) g_error_free(error);
  return VaultItem(service, entry);
}

base::Result<std::optional<std::string>> VaultItem::get_secret() const {
  // Without SECRET_SEARCH_LOAD_SECRETS the items would come back without their secrets.
  auto found = search(as_service(m_service), m_entry, SECRET_SEARCH_LOAD_SECRETS);
  if (!found.ok()) return base::err(found.error());
  GList* items = found.value().get();
  if (!items) return std::optional<std::string>();
  // Only the first match is read. secret_item_get_secret hands over a reference, which the
  // unique_ptr drops.
  std::unique_ptr<SecretValue, SecretValueUnref> value(
      secret_item_get_secret(SECRET_ITEM(items->data)));
  if (!value) return base::err("the vault item's secret could not be loaded");
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  // Built with the explicit length, so a NUL inside the secret does not cut it short.
  std::string text(bytes ? bytes : "", bytes ? length : 0);
  if (!base::is_valid_utf8(text)) return base::err("the vault item's secret is not valid UTF-8");
  return std::optional<std::string>(std::move(text));
}

base::Result<void> VaultItem::set_secret(const std::string& text) const {
  // The old secrets are not needed, so they are not loaded.
  auto found = search(as_service(m_service), m_entry, SECRET_SEARCH_NONE);
  if (!found.ok()) return base::err(found.error());
  std::unique_ptr<SecretValue, SecretValueUnref> value(
      secret_value_new(text.c_str(), static_cast<gssize>(text.size()), "text/plain"));

  GList* items = found.value().get();
  if (items) {
    // Updating every match keeps get_secret right whichever item the service lists first.
    for (GList* node = items; node; node = node->next) {
      GError* error = nullptr;
      if (!secret_item_set_secret_sync(SECRET_ITEM(node->data), value.get(), nullptr, &error)) {
        return error_text(error, "storing the secret failed");
      }
    }
    // Existing items keep their label and attributes; only the path below creates an item.
    return {};
  }

  std::string label = "tovri-merovane shared sign-in: " + m_entry.account + "@" +
                      m_entry.service + " (" + kTarget + ")";
  Attributes attributes = match_attributes(m_entry);
  // Added only when creating. Searches leave it out, so an item stored with another application
  // value still matches.
  g_hash_table_insert(attributes.get(), g_strdup("application"), g_strdup(kApplication));
  GError* error = nullptr;
  if (!secret_service_store_sync(as_service(m_service), lookup_schema(), attributes.get(),
                                 SECRET_COLLECTION_DEFAULT, label.c_str(), value.get(), nullptr,
                                 &error)) {
    return error_text(error, "storing the secret failed");
  }
  return {};
}

base::Result<void> VaultItem::delete_item() const {
  Attributes attributes = match_attributes(m_entry);
  GError* error = nullptr;
  secret_service_clear_sync(as_service(m_service), lookup_schema(), attributes.get(), nullptr,
                            &error);
  // FALSE without an error means that no item matched.
  if (error) return error_text(error, "deleting the secret failed");
  return {};
}

}  // namespace signin

#pragma once

// Helpers for tests that run inside a throw-away keyring session: writing
// vault items the way another app of the platform would, and counting them.

#include <libsecret/secret.h>

#include <string>

#include "signin/vault.h"

namespace signin_test {

inline GHashTable* item_attributes(const signin::VaultEntry& entry) {
  GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(table, const_cast<char*>("service"), const_cast<char*>(entry.service.c_str()));
  g_hash_table_insert(table, const_cast<char*>("username"), const_cast<char*>(entry.account.c_str()));
  g_hash_table_insert(table, const_cast<char*>("target"), const_cast<char*>("default"));
  return table;
}

// The schema another app might use: same three attributes, its own name.
inline const SecretSchema* other_app_schema() {
  static const SecretSchema schema = {
      "org.example.other-app",
      SECRET_SCHEMA_NONE,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// Stores `bytes` as the item's secret the way another app would. Returns
// false (with the message on stderr) when the keyring refuses.
inline bool store_as_other_app(const signin::VaultEntry& entry, const std::string& bytes) {
  GHashTable* attributes = item_attributes(entry);
  g_hash_table_insert(attributes, const_cast<char*>("application"), const_cast<char*>("other-app"));
  SecretValue* value = secret_value_new(bytes.data(), static_cast<gssize>(bytes.size()), "text/plain");
  GError* error = nullptr;
  gboolean ok = secret_service_store_sync(nullptr, other_app_schema(), attributes,
                                          SECRET_COLLECTION_DEFAULT, "other app's item", value,
                                          nullptr, &error);
  if (error) {
    fprintf(stderr, "store_as_other_app: %s\n", error->message);
    g_error_free(error);
  }
  secret_value_unref(value);
  g_hash_table_unref(attributes);
  return ok;
}

struct ItemInfo {
  int count = 0;
  std::string application;  // of the first item
  std::string secret;       // of the first item
};

// The items that the three attributes find, whatever their schema.
inline ItemInfo find_items(const signin::VaultEntry& entry) {
  static const SecretSchema any = {
      "any", SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  GHashTable* attributes = item_attributes(entry);
  GError* error = nullptr;
  GList* items = secret_service_search_sync(
      nullptr, &any, attributes,
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), nullptr, &error);
  g_hash_table_unref(attributes);
  ItemInfo info;
  if (error) {
    g_error_free(error);
    info.count = -1;
    return info;
  }
  info.count = static_cast<int>(g_list_length(items));
  if (items) {
    SecretItem* item = SECRET_ITEM(items->data);
    GHashTable* found = secret_item_get_attributes(item);
    if (auto* app = static_cast<const char*>(g_hash_table_lookup(found, "application"))) {
      info.application = app;
    }
    g_hash_table_unref(found);
    if (SecretValue* value = secret_item_get_secret(item)) {
      gsize length = 0;
      const gchar* bytes = secret_value_get(value, &length);
      info.secret.assign(bytes, length);
      secret_value_unref(value);
    }
  }
  g_list_free_full(items, g_object_unref);
  return info;
}

}  // namespace signin_test

// The vault against a real Secret Service (run inside with_keyring.sh).

#include <gtest/gtest.h>

#include "signin/vault.h"
#include "vault_fixture.h"

namespace signin {
namespace {

using signin_test::find_items;
using signin_test::store_as_other_app;

const std::string kValid =
    R"({"v":1,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":5})";

// Each test begins with its entry empty. There is no TearDown, so an item left by one test is
// removed by the next SetUp.
class Vault : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(vault_delete(entry).ok()); }
  VaultEntry entry = vault_entry();
};

TEST_F(Vault, NoItemIsNoRecordAndDeletingItSucceeds) {
  auto loaded = load_shared_record(entry);
  // A missing item is a success that holds no value, which keeps it apart from a vault that cannot
  // be read.
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_FALSE(loaded.value().has_value());
  EXPECT_TRUE(vault_delete(entry).ok());
}

TEST_F(Vault, StoreReplacesTheSecretOfTheOneItem) {
  auto first = SharedRecord::create("u1", "first-refresh-token");
  auto second = SharedRecord::create("u2", "second-refresh-token");
  ASSERT_TRUE(vault_store(entry, first->to_json()).ok());
  ASSERT_TRUE(vault_store(entry, second->to_json()).ok());

  auto info = find_items(entry);
  EXPECT_EQ(info.count, 1);
  EXPECT_EQ(info.application, "tovri-merovane");
  auto loaded = load_shared_record(entry);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.value(), second);

  ASSERT_TRUE(vault_delete(entry).ok());
  EXPECT_EQ(find_items(entry).count, 0);
}

// The lookup does not depend on which application wrote the item. Storing over it must replace the
// secret and not add a second item, or the apps sharing the entry could read different records.
TEST_F(Vault, AnItemOfAnotherAppIsFoundAndUpdatedInPlace) {
  ASSERT_TRUE(store_as_other_app(entry, kValid));
  auto loaded = load_shared_record(entry);
  ASSERT_TRUE(loaded.ok());
  ASSERT_TRUE(loaded.value());
  EXPECT_EQ(loaded.value()->user_id, "u1");
  EXPECT_EQ(loaded.value()->updated_at, 5);

  auto mine = SharedRecord::create("u9", "my-refresh-token-1");
  ASSERT_TRUE(vault_store(entry, mine->to_json()).ok());
  auto info = find_items(entry);
  EXPECT_EQ(info.count, 1);
  EXPECT_EQ(info.secret, mine->to_json());
}

TEST_F(Vault, AnItemThatIsNoValidRecordReadsAsNoneAndStays) {
  ASSERT_TRUE(store_as_other_app(entry, R"({"v":2,"user_id":"u1","refresh_token":"abcdefghijklmnop"})"));
  auto loaded = load_shared_record(entry);
  ASSERT_TRUE(loaded.ok());
  EXPECT_FALSE(loaded.value().has_value());
  // Reading does not clean up: the item counts as no record but is left for a later store or
  // delete.
  EXPECT_EQ(find_items(entry).count, 1);
}

TEST_F(Vault, ASecretThatIsNotUtf8IsAVaultFailure) {
  // The bytes 0xff and 0xfe never occur in UTF-8. This is an error, unlike readable text that is
  // no record, which loads as none.
  ASSERT_TRUE(store_as_other_app(entry, "{\"v\":1,\xff\xfe}"));
  EXPECT_FALSE(load_shared_record(entry).ok());
}

TEST_F(Vault, OtherEntriesAreNotTouched) {
  VaultEntry other{"ir.tovri.desktop.signin", "someone-else"};
  ASSERT_TRUE(vault_store(other, kValid).ok());
  ASSERT_TRUE(vault_delete(entry).ok());
  EXPECT_EQ(find_items(other).count, 1);
  auto loaded = load_shared_record(entry);
  ASSERT_TRUE(loaded.ok());
  EXPECT_FALSE(loaded.value().has_value());
  // SetUp clears only its own entry, so without this the item would stay in the keyring.
  ASSERT_TRUE(vault_delete(other).ok());
}

}  // namespace
}  // namespace signin

// With no Secret Service on the session bus (run inside
// with_keyring.sh --no-provider): every vault operation fails, and every
// caller turns that into its "no-vault" outcome with the lock released.

#include <gtest/gtest.h>

#include "flows_fixture.h"
#include "signin/sign_out.h"
#include "signin/start_handoff.h"
#include "signin/workers.h"

namespace signin {
namespace {

using signin_fake::Script;
using signin_test::stderr_of;

// The fixture's vault clean-up fails here by design, so set up by hand.
class NoVault : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's in place, so the pattern must be a writable
    // string and is read back as the root.
    std::string pattern = (std::filesystem::temp_directory_path() / "tovri-novault.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    dir = root + "/store";
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  bool lock_file_exists() const { return access((dir + "/device.lock").c_str(), F_OK) == 0; }

  std::string root, dir;
  // Declared before the server, which is built from it. Members are destroyed in reverse order, so
  // the server goes before the platform it was given.
  signin_fake::FakePlatform platform;
  signin_fake::LocalServer server{platform};
};

TEST_F(NoVault, EveryVaultOperationFails) {
  VaultEntry entry = vault_entry();
  EXPECT_FALSE(load_shared_record(entry).ok());
  EXPECT_FALSE(vault_store(entry, "{}").ok());
  EXPECT_FALSE(vault_delete(entry).ok());
}

TEST_F(NoVault, SignOutFailsBeforeAnyRequestOrMarker) {
  std::string log = stderr_of([&] {
    auto result = forget_worker(dir, server.base_url());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), SigninError::NoVault);
  });
  EXPECT_EQ(log, "[tovri-signin] forget: no-vault\n");
  EXPECT_TRUE(platform.received().empty());
  // The vault failure ends the sign-out before the marker is raised, so it still reads as 0, the
  // value for no marker. A raised marker would announce a sign-out that did not happen.
  EXPECT_EQ(read_signed_out_at(dir), 0);
  EXPECT_FALSE(lock_file_exists());
}

TEST_F(NoVault, MintCannotStoreTheRecord) {
  // Both replies are well formed and their tokens long enough, so the worker gets as far as
  // storing the record, and no-vault comes from that step.
  platform.script("/api/sso/ticket", Script{200, R"({"ticket":"ticket-0123456789abcdef"})"});
  platform.script("/api/sso/client-session",
                  Script{200, R"({"user":{"id":"u1"},"token":"a","refreshToken":"refresh-token-0001"})"});
  std::string log = stderr_of([&] { (void)mint_worker(dir, "access", server.base_url()); });
  EXPECT_EQ(log, "[tovri-signin] mint: no-vault\n");
  EXPECT_FALSE(lock_file_exists());
}

TEST_F(NoVault, HandoffFallsBackToTheOwnSignIn) {
  SharedStore store = make_shared_store(dir, server.base_url());
  HandoffResult result;
  std::string log = stderr_of([&] { result = start_handoff("https://web.tovri.ir/", store); });
  EXPECT_EQ(result.failure, HandoffFailure::NoVault);
  EXPECT_EQ(log, "[tovri-signin] start: own sign-in (no-vault)\n");
  // The record is loaded before the refresh request, so without a vault nothing is sent.
  EXPECT_TRUE(platform.received().empty());
  EXPECT_FALSE(lock_file_exists());
}

}  // namespace
}  // namespace signin

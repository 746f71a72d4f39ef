#pragma once

// A store directory in a temp folder, a fake platform on 127.0.0.1 and an
// empty vault entry for each test; plus helpers to look at what is left.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fake_platform.h"
#include "signin/signed_out_marker.h"
#include "signin/vault.h"

namespace signin_test {

class SigninFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovri-flow.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    dir = m_root + "/store";
    ASSERT_TRUE(signin::vault_delete(entry).ok());
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
    (void)signin::vault_delete(entry);
  }

  // Puts a valid record for `user_id` with `refresh_token` into the vault.
  void store_record(const std::string& user_id, const std::string& refresh_token) {
    auto record = signin::SharedRecord::create(user_id, refresh_token);
    ASSERT_TRUE(record);
    record->updated_at = 1;
    ASSERT_TRUE(signin::vault_store(entry, record->to_json()).ok());
  }

  std::optional<signin::SharedRecord> stored() {
    auto loaded = signin::load_shared_record(entry);
    EXPECT_TRUE(loaded.ok());
    return loaded.ok() ? loaded.value() : std::nullopt;
  }

  bool lock_file_exists() const { return access((dir + "/device.lock").c_str(), F_OK) == 0; }

  // A lock file held by a live peer for the length of the test.
  void hold_lock_elsewhere() {
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/device.lock") << "1\n";
  }

  void write_marker(const std::string& text) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/signed-out-at") << text;
  }

  std::string read_marker_text() const {
    std::ifstream in(dir + "/signed-out-at");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  signin::VaultEntry entry = signin::vault_entry();
  std::string dir;
  signin_fake::FakePlatform platform;
  signin_fake::LocalServer server{platform};

 private:
  std::string m_root;
};

// Runs `body` with standard error captured and returns what it wrote.
template <class Body>
std::string stderr_of(Body body) {
  ::testing::internal::CaptureStderr();
  body();
  return ::testing::internal::GetCapturedStderr();
}

}  // namespace signin_test

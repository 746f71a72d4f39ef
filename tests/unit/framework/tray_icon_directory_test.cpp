/*
 * Runs the tray icon directory against a real file system, inside a fresh temporary root for each
 * test. One test covers a private directory, which disappears with its object; another covers a
 * directory picked by the caller, where only the icons written through the object disappear. The
 * last one lists which picked directories are turned down, and with what message.
 */
#include "framework/tray/tray_icon_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace framework {
namespace {

namespace fs = std::filesystem;

class TrayIconDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array. The
    // finished name is then copied into m_root.
    char pattern[] = "/tmp/tray-icon-dir-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
  }
  void TearDown() override { fs::remove_all(m_root); }

  static mode_t mode_of(const fs::path& path) {
    // lstat reports on a link itself rather than on its target, so a link in place of the expected
    // file could not pass with the target's mode.
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    // The mask keeps the permission bits together with the set-id and sticky bits, and drops the
    // file type.
    return info.st_mode & 07777;
  }

  fs::path m_root;
};

const std::vector<uint8_t> kPng = {0x89, 'P', 'N', 'G'};

TEST_F(TrayIconDirectoryTest, PrivateDirectoryIsOwnerOnlyAndGoesWithItsFiles) {
  std::string path;
  {
    auto directory = TrayIconDirectory::create_private(m_root, "app-tray");
    ASSERT_TRUE(directory) << directory.error();
    path = (*directory)->path();
    EXPECT_EQ(fs::path(path).parent_path(), m_root);
    EXPECT_EQ(mode_of(path), 0700u);
    auto first = (*directory)->write_png("icon", kPng);
    auto second = (*directory)->write_png("icon", kPng);
    ASSERT_TRUE(first && second);
    // The same base name is used twice, so the directory has to make each name unique.
    EXPECT_NE(*first, *second);
    EXPECT_EQ(mode_of(path + "/" + *first + ".png"), 0600u);
    EXPECT_EQ(fs::file_size(path + "/" + *first + ".png"), kPng.size());
    (*directory)->remove(*first);
    EXPECT_FALSE(fs::exists(path + "/" + *first + ".png"));
  }
  // The directory object died at the end of the block with the second icon still in it, so its
  // destructor has to delete leftover files too.
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(TrayIconDirectoryTest, ChosenDirectoryKeepsWhatItDidNotMake) {
  fs::path chosen = m_root / "chosen";
  fs::create_directory(chosen);
  // The mode is set explicitly because the one from create_directory depends on the umask.
  chmod(chosen.c_str(), 0755);
  // A file in the way, and a link where the next name would be.
  std::ofstream(chosen / "icon-1.png") << "user's own";
  fs::path target = m_root / "target";
  std::ofstream(target) << "not ours";
  fs::create_symlink(target, chosen / "icon-2.png");
  {
    auto directory = TrayIconDirectory::open_chosen(chosen.string());
    ASSERT_TRUE(directory) << directory.error();
    auto written = (*directory)->write_png("icon", kPng);
    ASSERT_TRUE(written) << written.error();
    // Both a plain file and a link count as taken, so numbering moves past 1 and 2.
    EXPECT_EQ(*written, "icon-3");
    (*directory)->remove("icon-1");
    (*directory)->remove("icon-2");
  }
  EXPECT_TRUE(fs::exists(chosen));
  EXPECT_TRUE(fs::exists(chosen / "icon-1.png"));
  EXPECT_TRUE(fs::is_symlink(chosen / "icon-2.png"));
  EXPECT_FALSE(fs::exists(chosen / "icon-3.png"));
  std::ifstream in(target);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // Opening icon-2.png for writing would have followed the link and changed this text.
  EXPECT_EQ(text, "not ours");
}

TEST_F(TrayIconDirectoryTest, ChosenDirectoriesThatAreRefused) {
  fs::create_directory(m_root / "shared");
  // The sticky bit does not help: a directory that everybody can write to is refused even with it.
  chmod((m_root / "shared").c_str(), 01777);
  fs::create_directory(m_root / "group");
  chmod((m_root / "group").c_str(), 0770);
  fs::create_directory(m_root / "fine");
  fs::create_directory_symlink(m_root / "fine", m_root / "link");
  std::ofstream(m_root / "file") << "x";
  struct Row {
    std::string path;
    std::string error;
  };
  const std::string root = m_root.string();
  std::vector<Row> rows = {
      {"relative/dir", "the temp dir path must be absolute"},
      {"", "the temp dir path must be absolute"},
      {root + "/shared", "the temp dir path is writable by other users: " + root + "/shared"},
      {root + "/group", "the temp dir path is writable by other users: " + root + "/group"},
      {root + "/link", "the temp dir path is not a directory (or is a symbolic link): " + root + "/link"},
      {root + "/file", "the temp dir path is not a directory (or is a symbolic link): " + root + "/file"},
      {root + "/missing", "cannot open the temp dir path " + root + "/missing: No such file or directory"},
  };
  if (geteuid() == 0) {
    // Only root can give a directory away to test this one.
    fs::create_directory(m_root / "others");
    ASSERT_EQ(chown((m_root / "others").c_str(), 65534, 65534), 0);
    rows.push_back({root + "/others", "the temp dir path is not owned by the user: " + root + "/others"});
  }
  for (const Row& row : rows) {
    auto directory = TrayIconDirectory::open_chosen(row.path);
    ASSERT_FALSE(directory) << row.path;
    EXPECT_EQ(directory.error(), row.error);
  }
  // The link row above points at this same directory, so that row is refused for being a link and
  // not for its target.
  EXPECT_TRUE(TrayIconDirectory::open_chosen(root + "/fine"));
}

}  // namespace
}  // namespace framework

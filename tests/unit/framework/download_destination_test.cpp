// The file a download goes into: made from the page's suggestion, and
// created beside what the folder holds, never over it or through a link.
#include "framework/download_destination.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace framework {
namespace {

namespace fs = std::filesystem;

// Only the part after the last slash counts, and its leading dots are dropped, so ".bashrc"
// becomes "bashrc". When nothing is left, as with "a/b/" or "...", the name is "download". Dots
// inside a name stay, as in "a..b", and so do spaces and UTF-8 letters.
TEST(DownloadDestination, SuggestedNamesBecomeOnePlainName) {
  const struct {
    const char* suggested;
    const char* name;
  } rows[] = {
      {"report.txt", "report.txt"},
      {"../../escape.txt", "escape.txt"},
      {"/etc/passwd", "passwd"},
      {"a/b/", "download"},
      {".bashrc", "bashrc"},
      {"...", "download"},
      {"..", "download"},
      {"", "download"},
      {"r\xC3\xA9sum\xC3\xA9 (final).pdf", "r\xC3\xA9sum\xC3\xA9 (final).pdf"},
      {"a..b", "a..b"},
  };
  for (const auto& row : rows) EXPECT_EQ(safe_download_name(row.suggested), row.name) << row.suggested;
}

// The number goes before the last dot, so "a.tar.gz" becomes "a.tar (1).gz"; without a dot it goes
// at the end. Number 0 means the name as it is, and a closing dot counts as an empty extension.
TEST(DownloadDestination, NumberedNamesKeepTheExtension) {
  const struct {
    const char* name;
    unsigned n;
    const char* numbered;
  } rows[] = {
      {"report.txt", 0, "report.txt"},
      {"report.txt", 1, "report (1).txt"},
      {"report.txt", 12, "report (12).txt"},
      {"a.tar.gz", 1, "a.tar (1).gz"},
      {"README", 2, "README (2)"},
      {"bashrc.", 1, "bashrc (1)."},
  };
  for (const auto& row : rows)
    EXPECT_EQ(numbered_name(row.name, row.n), row.numbered) << row.name << " " << row.n;
}

// Gives each test a fresh root with a Downloads folder inside. The root outside that folder holds
// the targets of links, so a test can see whether anything was written through them.
class DownloadFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/download-file-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
    m_folder = m_root / "Downloads";
    fs::create_directory(m_folder);
  }
  void TearDown() override { fs::remove_all(m_root); }

  static std::string text_of(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Listing entries by name includes links whose target is missing, so the before and after sets
  // also reveal changes to those.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(m_folder)) found.insert(entry.path().filename());
    return found;
  }

  fs::path m_root, m_folder;
};

TEST_F(DownloadFile, TakesTheFirstFreeNameAndLeavesEverythingElseAlone) {
  std::ofstream(m_folder / "report.txt") << "planted";
  std::ofstream(m_root / "outside.txt") << "outside";
  fs::create_symlink(m_root / "outside.txt", m_folder / "report (1).txt");
  // The target does not exist, so a check that follows links would call this name free, and
  // creating the file through it would make nowhere.txt outside the folder.
  fs::create_symlink(m_root / "nowhere.txt", m_folder / "report (2).txt");
  fs::create_directory(m_folder / "report (3).txt");

  auto path = create_download_file(m_folder, "report.txt");
  ASSERT_TRUE(path.ok()) << path.error();
  // Numbers 0 to 3 are taken by a file, a link to a file, a dangling link and a directory, which
  // leaves 4 as the first free one.
  EXPECT_EQ(*path, (m_folder / "report (4).txt").string());
  EXPECT_TRUE(fs::is_regular_file(*path));
  // The file is already created, empty, when the path is returned, so the name is reserved.
  EXPECT_EQ(fs::file_size(*path), 0u);
  EXPECT_EQ(text_of(m_folder / "report.txt"), "planted");
  EXPECT_EQ(text_of(m_root / "outside.txt"), "outside");
  EXPECT_FALSE(fs::exists(m_root / "nowhere.txt"));
  EXPECT_TRUE(fs::is_symlink(m_folder / "report (2).txt"));

  auto next = create_download_file(m_folder, "report.txt");
  ASSERT_TRUE(next.ok()) << next.error();
  // The empty file made by the first call now holds number 4, so the same suggestion moves on to
  // 5.
  EXPECT_EQ(*next, (m_folder / "report (5).txt").string());
  auto fresh = create_download_file(m_folder, "other.txt");
  ASSERT_TRUE(fresh.ok()) << fresh.error();
  EXPECT_EQ(*fresh, (m_folder / "other.txt").string());
}

TEST_F(DownloadFile, FailsWithoutLeavingAFile) {
  // Fills every name the search may try, numbers 0 to kMaxNumberedNames - 1, so the search has to
  // end with an error.
  for (unsigned n = 0; n < kMaxNumberedNames; ++n)
    std::ofstream(m_folder / numbered_name("full.txt", n));
  const auto before = names();
  auto full = create_download_file(m_folder, "full.txt");
  ASSERT_FALSE(full.ok());
  EXPECT_NE(full.error().find("no free name"), std::string::npos) << full.error();
  EXPECT_EQ(names(), before);

  EXPECT_FALSE(create_download_file((m_root / "missing").string(), "a.txt").ok());
  // A name of 300 bytes exceeds the 255 that common Linux file systems allow, so creation fails
  // for a reason other than a taken name.
  EXPECT_FALSE(create_download_file(m_folder, std::string(300, 'x')).ok());
  EXPECT_EQ(names(), before);
}

}  // namespace
}  // namespace framework

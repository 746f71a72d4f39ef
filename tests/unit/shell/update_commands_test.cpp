// The update commands' bodies on real files in a private temp folder: what
// reaches the download file, what the slot holds afterwards, and which
// planted links or loose directories are refused.
#include "shell/update_commands.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>


namespace shell {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Waits for a file that a started child writes.
bool wait_for_file(const fs::path& path) {
  for (int i = 0; i < 500 && !fs::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return fs::exists(path);
}

class UpdateCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "update-commands-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    m_dir = m_root / "tmp" / "tovri-update";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }

  base::Result<fs::path> begin(std::string_view name, std::optional<uint64_t> total = {}) {
    return begin_update(m_slot, name, total, m_dir);
  }
  // Appends `bytes`, sent in base64.
  base::Result<UpdateProgress> send(std::string_view bytes) {
    return append_update_chunk(m_slot, encode(bytes));
  }
  static std::string encode(std::string_view bytes) {
    gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string encoded(text);
    g_free(text);
    return encoded;
  }
  UpdateState slot_state() {
    auto guard = m_slot.lock();
    EXPECT_TRUE(guard.ok());
    return guard.ok() ? guard->state() : UpdateState{};
  }

  fs::path m_root;
  fs::path m_dir;
  UpdateSlot m_slot;
};

TEST_F(UpdateCommands, BeginMakesAPrivateDirectoryAndAnEmptyFile) {
  auto file = begin("C:\\Downloads\\Setup 1.2.EXE", 1000);
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_EQ(*file, m_dir / "Setup1.2.EXE");
  EXPECT_EQ(mode_of(m_dir), 0700u);
  EXPECT_EQ(fs::file_size(*file), 0u);
  const UpdateState state = slot_state();
  EXPECT_EQ(state.path, *file);
  EXPECT_EQ(state.total, 1000u);
  EXPECT_EQ(state.received, 0u);
}

TEST_F(UpdateCommands, BeginAgainTruncatesAndResets) {
  ASSERT_TRUE(begin("x.deb", 10).ok());
  ASSERT_TRUE(send("abcdef").ok());
  ASSERT_TRUE(begin("other.deb").ok());
  ASSERT_TRUE(send("1").ok());
  auto same = begin("x.deb");
  ASSERT_TRUE(same.ok()) << same.error();
  EXPECT_EQ(fs::file_size(*same), 0u);
  EXPECT_EQ(read_file(m_dir / "other.deb"), "1");  // the forgotten download stays
  EXPECT_EQ(slot_state().total, 0u);
  EXPECT_EQ(slot_state().received, 0u);
}

TEST_F(UpdateCommands, RefusedNamesTouchNeitherDiskNorSlot) {
  for (const char* name : {"!!!", "...appimage", "setup.txt"}) {
    EXPECT_FALSE(begin(name).ok()) << name;
  }
  EXPECT_FALSE(fs::exists(m_dir));
  EXPECT_FALSE(slot_state().path.has_value());
}

TEST_F(UpdateCommands, UnsafeDirectoriesAreRefused) {
  const fs::path elsewhere = m_root / "elsewhere";
  fs::create_directories(elsewhere);
  ::chmod(elsewhere.c_str(), 0700);
  fs::create_directories(m_dir.parent_path());

  struct Plant {
    const char* name;
    std::function<void()> make;
  };
  const Plant plants[] = {
      {"a link to a private directory", [&] { fs::create_directory_symlink(elsewhere, m_dir); }},
      {"writable by others", [&] { fs::create_directory(m_dir); ::chmod(m_dir.c_str(), 0777); }},
      {"writable by the group", [&] { fs::create_directory(m_dir); ::chmod(m_dir.c_str(), 0770); }},
      {"a file", [&] { write_file(m_dir, "x"); }},
  };
  for (const Plant& plant : plants) {
    fs::remove_all(m_dir);
    plant.make();
    auto file = begin("x.deb");
    ASSERT_FALSE(file.ok()) << plant.name;
    EXPECT_EQ(file.error(), "unsafe download directory") << plant.name;
    EXPECT_FALSE(fs::exists(elsewhere / "x.deb")) << plant.name;
  }
  EXPECT_FALSE(slot_state().path.has_value());
}

TEST_F(UpdateCommands, ADirectoryOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the directory away";
  fs::create_directories(m_dir);
  ::chmod(m_dir.c_str(), 0700);
  ASSERT_EQ(::chown(m_dir.c_str(), 65534, 65534), 0);
  auto file = begin("x.deb");
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error(), "unsafe download directory");
}

TEST_F(UpdateCommands, ThePrivateDirectoryIsReusedAsItIs) {
  fs::create_directories(m_dir);
  ::chmod(m_dir.c_str(), 0755);  // not writable by others: fine, and left so
  ASSERT_TRUE(begin("x.deb").ok());
  EXPECT_EQ(mode_of(m_dir), 0755u);
}

TEST_F(UpdateCommands, PlantedLinksAtTheFileNameAreNeverFollowed) {
  const fs::path victim = m_root / "victim";
  write_file(victim, "keep");
  fs::create_directories(m_dir);
  ::chmod(m_dir.c_str(), 0700);
  fs::create_symlink(victim, m_dir / "x.deb");
  EXPECT_FALSE(begin("x.deb").ok());
  EXPECT_EQ(read_file(victim), "keep");

  // Swapped in after the begin: the chunk refuses to write through it.
  fs::remove(m_dir / "x.deb");
  ASSERT_TRUE(begin("x.deb").ok());
  fs::remove(m_dir / "x.deb");
  fs::create_symlink(victim, m_dir / "x.deb");
  auto chunk = send("abc");
  EXPECT_FALSE(chunk.ok());
  EXPECT_EQ(read_file(victim), "keep");
  EXPECT_EQ(slot_state().received, 0u);
}

struct ChunkCase {
  const char* data;
  std::string appended;
};

TEST_F(UpdateCommands, ChunksAppendWhatTheirBase64Holds) {
  const ChunkCase cases[] = {
      {"QUJD", "ABC"},          {"QUI=", "AB"},   {"QUI", "AB"},
      {"QQ==!!~~\x01", "A"},    {"QU\nJD", "ABC"}, {" Q U J D\t\r", "ABC"},
      {"", ""},                 {"Q", ""},
  };
  for (const ChunkCase& row : cases) {
    ASSERT_TRUE(begin("x.deb").ok());
    ASSERT_TRUE(append_update_chunk(m_slot, "QUJD").ok());  // something before
    auto progress = append_update_chunk(m_slot, row.data);
    ASSERT_TRUE(progress.ok()) << row.data << ": " << progress.error();
    EXPECT_EQ(read_file(m_dir / "x.deb"), "ABC" + row.appended) << row.data;
    EXPECT_EQ(progress->received, 3 + row.appended.size()) << row.data;
    EXPECT_EQ(slot_state().received, progress->received) << row.data;
  }
}

TEST_F(UpdateCommands, ChunkRefusals) {
  auto early = append_update_chunk(m_slot, "QUJD");
  ASSERT_FALSE(early.ok());
  EXPECT_EQ(early.error(), "no download in progress");
  auto bad_early = append_update_chunk(m_slot, "!!!!");
  ASSERT_FALSE(bad_early.ok());
  EXPECT_EQ(bad_early.error(), "bad base64");  // decided before the slot

  ASSERT_TRUE(begin("x.deb").ok());
  for (const char* bad : {"QU-D", "QU_D", "QUJD\x0b", "QUJ\xc3\xa9"}) {
    auto chunk = append_update_chunk(m_slot, bad);
    ASSERT_FALSE(chunk.ok()) << bad;
    EXPECT_EQ(chunk.error(), "bad base64") << bad;
  }
  EXPECT_EQ(fs::file_size(m_dir / "x.deb"), 0u);

  fs::remove(m_dir / "x.deb");  // the file is not created again
  auto gone = send("abc");
  ASSERT_FALSE(gone.ok());
  EXPECT_FALSE(gone.error().empty());
  EXPECT_FALSE(fs::exists(m_dir / "x.deb"));
  EXPECT_EQ(slot_state().received, 0u);
}

TEST_F(UpdateCommands, ProgressCountsAgainstTheAnnouncedTotal) {
  ASSERT_TRUE(begin("x.deb", 200).ok());
  auto first = send("a");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first->percent, 1);  // 0.5 rounds away from zero
  EXPECT_EQ(first->total, 200u);
  auto over = send(std::string(300, 'b'));
  ASSERT_TRUE(over.ok());
  EXPECT_EQ(over->received, 301u);
  EXPECT_EQ(over->percent, 100);

  ASSERT_TRUE(begin("x.deb").ok());
  auto unknown = send("abc");
  ASSERT_TRUE(unknown.ok());
  EXPECT_EQ(unknown->percent, -1);
}

TEST_F(UpdateCommands, InstallChecksTheDownloadFirst) {
  auto none = launch_update(m_slot);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "no download in progress");

  ASSERT_TRUE(begin("x.exe", 1000).ok());
  auto empty = launch_update(m_slot);
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error(), "incomplete download");

  ASSERT_TRUE(send(std::string(999, 'x')).ok());
  auto short_of_total = launch_update(m_slot);
  ASSERT_FALSE(short_of_total.ok());
  EXPECT_EQ(short_of_total.error(), "size mismatch");

  std::ofstream(m_dir / "x.exe", std::ios::app) << "half a chunk";
  auto longer = launch_update(m_slot);
  ASSERT_FALSE(longer.ok());
  EXPECT_EQ(longer.error(), "incomplete download");
}

TEST_F(UpdateCommands, AnAppImageIsMadeExecutableAndStartedEachTime) {
  const fs::path marker = m_root / "ran";
  const std::string script = "#!/bin/sh\necho \"$#\" >> '" + marker.string() + "'\n";
  ASSERT_TRUE(begin("Tovri.AppImage", script.size()).ok());
  ASSERT_TRUE(send(script).ok());
  ::chmod((m_dir / "Tovri.AppImage").c_str(), 0600);

  auto file = launch_update(m_slot);
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_EQ(*file, m_dir / "Tovri.AppImage");
  EXPECT_EQ(mode_of(*file), 0755u);
  ASSERT_TRUE(wait_for_file(marker));

  ASSERT_TRUE(launch_update(m_slot).ok());  // the slot is not cleared
  for (int i = 0; i < 500 && read_file(marker) != "0\n0\n"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(read_file(marker), "0\n0\n");  // no arguments, twice
}

TEST_F(UpdateCommands, OtherKindsStartWithTheirArguments) {
  // Fakes for xdg-open and for a runnable ".exe" record their arguments.
  const fs::path bin = m_root / "bin";
  fs::create_directories(bin);
  const fs::path log = m_root / "log";
  const std::string recorder = "#!/bin/sh\nfor a; do printf '%s|' \"$a\"; done >> '" +
                               log.string() + "'\necho >> '" + log.string() + "'\n";
  write_file(bin / "xdg-open", recorder);
  ::chmod((bin / "xdg-open").c_str(), 0755);
  const std::string old_path = std::getenv("PATH");
  ::setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);

  ASSERT_TRUE(begin("pkg.DEB").ok());
  ASSERT_TRUE(send("x").ok());
  ASSERT_TRUE(launch_update(m_slot).ok());
  ASSERT_TRUE(wait_for_file(log));
  for (int i = 0; i < 500 && read_file(log).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(read_file(log), (m_dir / "pkg.DEB").string() + "|\n");
  ::setenv("PATH", old_path.c_str(), 1);

  // An ".exe" is not made executable, so here it cannot start.
  ASSERT_TRUE(begin("setup.exe").ok());
  ASSERT_TRUE(send(recorder).ok());
  auto refused = launch_update(m_slot);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().starts_with("Failed to start installer: ")) << refused.error();
  EXPECT_GT(refused.error().size(), std::string("Failed to start installer: ").size());

  ::chmod((m_dir / "setup.exe").c_str(), 0700);
  fs::remove(log);
  ASSERT_TRUE(launch_update(m_slot).ok());
  ASSERT_TRUE(wait_for_file(log));
  for (int i = 0; i < 500 && read_file(log).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(read_file(log), "/S|/UPDATE|/R|\n");
}

TEST_F(UpdateCommands, APoisonedSlotAnswersEveryCommandAlike) {
  ASSERT_TRUE(begin("x.deb").ok());
  try {
    auto guard = m_slot.lock();
    throw std::runtime_error("a holder fails half-way");
  } catch (const std::runtime_error&) {
  }
  auto again = begin("y.deb");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "state poisoned");
  EXPECT_TRUE(fs::exists(m_dir / "y.deb"));  // the empty file stays
  auto chunk = send("abc");
  ASSERT_FALSE(chunk.ok());
  EXPECT_EQ(chunk.error(), "state poisoned");
  auto bad = append_update_chunk(m_slot, "!!");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "bad base64");
  auto install = launch_update(m_slot);
  ASSERT_FALSE(install.ok());
  EXPECT_EQ(install.error(), "state poisoned");
}

}  // namespace
}  // namespace shell

#include "shell/update_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace shell {
namespace {

struct NameCase {
  const char* name;
  std::string filename;
  std::string expected;  // the file name, or the error text
  bool accepted;
};

TEST(InstallerFileName, SanitisedOrRefused) {
  const NameCase cases[] = {
      {"windows path, blank dropped, case kept", "C:\\Downloads\\Setup 1.2.EXE", "Setup1.2.EXE", true},
      {"parent directories", "../../x.deb", "x.deb", true},
      {"mixed separators", "a/b\\c/d.msi", "d.msi", true},
      {"trailing dot", "setup.exe.", "setup.exe", true},
      {"leading and trailing dots", "...Tovri.AppImage..", "Tovri.AppImage", true},
      {"kept punctuation", "tovri-1_2.appimage", "tovri-1_2.appimage", true},
      {"blank before the ending", "x. deb", "x.deb", true},
      {"NUL dropped", std::string("setup\0.exe", 10), "setup.exe", true},
      {"only an ending", ".exe", "unsupported installer kind", false},
      {"dots then a kind word", "...appimage", "unsupported installer kind", false},
      {"non-ASCII name leaves its ending bare", "\u0641\u0627\u06CC\u0644.deb",
       "unsupported installer kind", false},
      {"other ending", "setup.exe.txt", "unsupported installer kind", false},
      {"ending as a prefix", "setup.debx", "unsupported installer kind", false},
      {"no ending", "installer", "unsupported installer kind", false},
      {"nothing kept", "!!! ???", "bad installer name", false},
      {"only non-ASCII", "\u0646\u0635\u0628", "bad installer name", false},
      {"empty", "", "bad installer name", false},
      {"dot dot", "..", "bad installer name", false},
      {"directory only", "downloads/", "bad installer name", false},
  };
  for (const auto& c : cases) {
    const base::Result<std::string> name = installer_file_name(c.filename);
    ASSERT_EQ(name.ok(), c.accepted) << c.name;
    EXPECT_EQ(name.ok() ? name.value() : name.error(), c.expected) << c.name;
  }
}

TEST(InstallerFileName, BoundIs128BytesAfterSanitising) {
  const std::string at_bound = std::string(124, 'a') + ".exe";
  const std::string over_bound = std::string(125, 'a') + ".exe";
  const NameCase cases[] = {
      {"128 bytes", at_bound, at_bound, true},
      {"129 bytes", over_bound, "bad installer name", false},
      {"dropped characters do not count", std::string(300, ' ') + at_bound, at_bound, true},
      {"stripped dots do not count", std::string(10, '.') + at_bound + "...", at_bound, true},
      {"only the last path part counts", std::string(200, 'd') + "/" + at_bound, at_bound, true},
      {"too long is reported before the kind", std::string(129, 'a'), "bad installer name", false},
  };
  for (const auto& c : cases) {
    const base::Result<std::string> name = installer_file_name(c.filename);
    ASSERT_EQ(name.ok(), c.accepted) << c.name;
    EXPECT_EQ(name.ok() ? name.value() : name.error(), c.expected) << c.name;
  }
}

TEST(InstallerLaunch, ByLowerCaseEnding) {
  using Args = std::vector<std::string>;
  const struct {
    const char* file;
    std::string program;
    Args args;
    bool make_executable;
  } cases[] = {
      {"/tmp/tovri-update/Setup1.2.EXE", "/tmp/tovri-update/Setup1.2.EXE", {"/S", "/UPDATE", "/R"}, false},
      {"/tmp/tovri-update/tovri.Msi", "/tmp/tovri-update/tovri.Msi", {"/S", "/UPDATE", "/R"}, false},
      {"/tmp/tovri-update/Tovri.AppImage", "/tmp/tovri-update/Tovri.AppImage", {}, true},
      {"/tmp/tovri-update/tovri.deb", "xdg-open", {"/tmp/tovri-update/tovri.deb"}, false},
      // Only the file name decides, never a directory on the way.
      {"/tmp/x.exe/tovri.deb", "xdg-open", {"/tmp/x.exe/tovri.deb"}, false},
      {"/tmp/tovri-update/other.bin", "xdg-open", {"/tmp/tovri-update/other.bin"}, false},
  };
  for (const auto& c : cases) {
    const InstallerLaunch launch = installer_launch(c.file);
    EXPECT_EQ(launch.program, c.program) << c.file;
    EXPECT_EQ(launch.args, c.args) << c.file;
    EXPECT_EQ(launch.make_executable, c.make_executable) << c.file;
  }
}

TEST(DownloadDirectory, InTheTemporaryDirectory) {
  const struct {
    std::optional<std::string> tmpdir;
    std::filesystem::path expected;
  } cases[] = {
      {std::nullopt, "/tmp/tovri-update"},
      {"/var/tmp", "/var/tmp/tovri-update"},
      {"/var/tmp/", "/var/tmp/tovri-update"},
      {"", "tovri-update"},  // the value is taken as it is
  };
  for (const auto& c : cases) {
    const EnvReader read_env = [&c](const char* name) -> std::optional<std::string> {
      if (std::string_view(name) == "TMPDIR") return c.tmpdir;
      return std::nullopt;
    };
    EXPECT_EQ(download_directory(read_env), c.expected) << c.tmpdir.value_or("unset");
  }
}

TEST(PathText, IllFormedBytesBecomeReplacementCharacters) {
  const struct {
    std::string path;
    std::string text;
  } cases[] = {
      {"/tmp/tovri-update/Setup1.2.EXE", "/tmp/tovri-update/Setup1.2.EXE"},
      {"/tmp/\u0645\u0648\u0642\u062A/x.deb", "/tmp/\u0645\u0648\u0642\u062A/x.deb"},
      {"/tmp/\xFF/x.deb", "/tmp/\uFFFD/x.deb"},
      {"/tmp/\xE2\x82/x.deb", "/tmp/\uFFFD/x.deb"},  // one truncated sequence, one U+FFFD
      {"/tmp/\xC0\xAF/x.deb", "/tmp/\uFFFD\uFFFD/x.deb"},  // overlong slash
  };
  for (const auto& c : cases) EXPECT_EQ(path_text(c.path), c.text) << c.text;
}

TEST(ProgressPercent, RoundedAndCapped) {
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  const struct {
    uint64_t received;
    uint64_t total;
    int32_t percent;
  } cases[] = {
      {0, 0, -1},
      {12345, 0, -1},
      {0, 100, 0},
      {1, 200, 1},     // 0.5 rounds away from zero
      {1, 201, 0},
      {1, 3, 33},
      {2, 3, 67},
      {199, 200, 100}, // 99.5 rounds up to 100
      {1048576, 4194304, 25},
      {200, 200, 100},
      {300, 200, 100},
      {kMax, 1, 100},
      {kMax / 2, kMax, 50},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(progress_percent(c.received, c.total), c.percent) << c.received << " of " << c.total;
  }
}

TEST(UpdateProgress, CompactPayloadInKeyOrder) {
  EXPECT_EQ(progress_payload_text({1048576, 4194304, 25}),
            R"({"received":1048576,"total":4194304,"percent":25})");
  EXPECT_EQ(progress_payload_text({7, 0, -1}), R"({"received":7,"total":0,"percent":-1})");
  // 64-bit sizes keep every digit.
  EXPECT_EQ(progress_payload_text({18446744073709551615u, 18446744073709551615u, 100}),
            R"({"received":18446744073709551615,"total":18446744073709551615,"percent":100})");
}

TEST(CheckDownloadComplete, SizeChecksInOrder) {
  const struct {
    const char* name;
    std::optional<uint64_t> file_size;
    uint64_t received;
    uint64_t total;
    const char* error;  // nullptr when the download is complete
  } cases[] = {
      {"no total announced", 10, 10, 0, nullptr},
      {"total reached", 1000, 1000, 1000, nullptr},
      {"size unreadable", std::nullopt, 10, 10, "incomplete download"},
      {"empty file", 0, 0, 0, "incomplete download"},
      {"empty file despite a total", 0, 0, 1000, "incomplete download"},
      {"file longer than received after a failed append", 15, 10, 0, "incomplete download"},
      {"file shorter than received", 5, 10, 10, "incomplete download"},
      {"complete file short of the total", 999, 999, 1000, "size mismatch"},
      {"complete file beyond the total", 1001, 1001, 1000, "size mismatch"},
  };
  for (const auto& c : cases) {
    const base::Result<void> checked = check_download_complete(c.file_size, c.received, c.total);
    if (c.error == nullptr) {
      EXPECT_TRUE(checked.ok()) << c.name;
    } else {
      ASSERT_FALSE(checked.ok()) << c.name;
      EXPECT_EQ(checked.error(), c.error) << c.name;
    }
  }
}

TEST(UpdateSlot, StartsEmptyAndKeepsChanges) {
  UpdateSlot slot;
  {
    auto locked = slot.lock();
    ASSERT_TRUE(locked.ok());
    UpdateState& state = locked->state();
    EXPECT_FALSE(state.path);
    EXPECT_EQ(state.total, 0u);
    EXPECT_EQ(state.received, 0u);
    state = {"/tmp/tovri-update/x.deb", 100, 40};
  }
  auto again = slot.lock();
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->state().path, std::filesystem::path("/tmp/tovri-update/x.deb"));
  EXPECT_EQ(again->state().received, 40u);
}

TEST(UpdateSlot, AHolderThatFailsPoisonsItForGood) {
  UpdateSlot slot;
  EXPECT_THROW(
      {
        auto locked = slot.lock();
        ASSERT_TRUE(locked.ok());
        locked->state().received = 5;
        throw std::runtime_error("append failed half-way");
      },
      std::runtime_error);
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto locked = slot.lock();
    ASSERT_FALSE(locked.ok());
    EXPECT_EQ(locked.error(), "state poisoned");
  }
}

TEST(UpdateSlot, FailingAfterUnlockOrWhileUnwindingElsewhereDoesNotPoison) {
  UpdateSlot slot;
  EXPECT_THROW(
      {
        auto locked = slot.lock();
        ASSERT_TRUE(locked.ok());
        locked->unlock();
        throw std::runtime_error("installer did not start");
      },
      std::runtime_error);
  EXPECT_TRUE(slot.lock().ok());

  // A lock taken and released cleanly inside a destructor that runs during
  // unwinding is no failing holder.
  struct LocksOnDestruction {
    UpdateSlot& slot;
    ~LocksOnDestruction() {
      auto locked = slot.lock();
      if (locked.ok()) locked->state().total = 1;
    }
  };
  EXPECT_THROW(
      {
        LocksOnDestruction guard{slot};
        throw std::runtime_error("unrelated");
      },
      std::runtime_error);
  auto locked = slot.lock();
  ASSERT_TRUE(locked.ok());
  EXPECT_EQ(locked->state().total, 1u);
}

TEST(UpdateSlot, HoldersAreSerialised) {
  UpdateSlot slot;
  constexpr int kRounds = 20000;
  const auto add = [&slot] {
    for (int i = 0; i < kRounds; ++i) {
      auto locked = slot.lock();
      ASSERT_TRUE(locked.ok());
      const uint64_t seen = locked->state().received;
      locked->state().received = seen + 1;
    }
  };
  std::thread first(add);
  std::thread second(add);
  first.join();
  second.join();
  auto locked = slot.lock();
  ASSERT_TRUE(locked.ok());
  EXPECT_EQ(locked->state().received, 2u * kRounds);
}

}  // namespace
}  // namespace shell

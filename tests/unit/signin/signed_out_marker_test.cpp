// Reading and raising the signed-out-at marker.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "signin/clock.h"
#include "signin/signed_out_marker.h"
#include "temp_env.h"

namespace signin {
namespace {

using signin_test::TempDir;

// Creates or truncates the file. The temporary stream is destroyed at the end of the statement, so
// the bytes are flushed and the file is closed before the caller reads it back. Opening follows
// symlinks, which matters where tests plant links.
void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A file that can't be opened gives an empty string, not an error.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SignedOutMarker, ParsesOnlyASignedDecimalNumber) {
  // Rejected text yields 0, the same value as a missing marker. One past either int64_t limit is
  // rejected, not clamped, while surrounding whitespace, U+2028 included, is trimmed.
  struct Row {
    std::string text;
    int64_t value;
  } rows[] = {
      {"42\n", 42},
      {" +42 ", 42},
      {"-7", -7},
      {"\r\n\t9223372036854775807\u2028", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"", 0},
      {"+", 0},
      {"-", 0},
      {"12abc", 0},
      {"1.5", 0},
      {"1 2", 0},
      {"1e3", 0},
      {"+-1", 0},
      {"9223372036854775808", 0},
      {"-9223372036854775809", 0},
      {"4\xff", 0},
  };
  for (const Row& row : rows) EXPECT_EQ(parse_signed_out_at(row.text), row.value) << row.text;
}

TEST(SignedOutMarker, MissingFileReadsAsZero) {
  TempDir dir;
  EXPECT_EQ(read_signed_out_at(dir.path()), 0);
  write_file(dir / "signed-out-at", "1234\n");
  EXPECT_EQ(read_signed_out_at(dir.path()), 1234);
}

// Anything but this user's regular file, in this user's private folder,
// reads as 0 at once: nothing is followed, waited on or read without bound.
TEST(SignedOutMarker, AnUnusableFileReadsAsZeroWithoutBlocking) {
  TempDir root;
  const std::string dir = root / "store";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  const std::string marker = dir + "/signed-out-at";
  // Holds a well-formed marker outside the store, so a read that followed the symlink would return
  // 77 instead of 0.
  const std::string elsewhere = root / "elsewhere";
  write_file(elsewhere, "77\n");

  struct Row {
    const char* name;
    // A failed ASSERT inside the lambda returns only from the lambda. The test is marked as
    // failed, but the loop still goes on to the read.
    std::function<void()> plant;
  } rows[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(marker.c_str(), 0600), 0); }},
      {"a symlink to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", marker.c_str()), 0); }},
      {"a symlink to a marker", [&] { ASSERT_EQ(symlink(elsewhere.c_str(), marker.c_str()), 0); }},
      {"65 bytes", [&] { write_file(marker, std::string(62, ' ') + "77\n"); }},
      {"a directory", [&] { ASSERT_EQ(mkdir(marker.c_str(), 0700), 0); }},
  };
  for (const Row& row : rows) {
    // Removes a symlink itself, not its target. Without this, mkfifo, symlink and mkdir would fail
    // on the leftover entry, and write_file would write through the previous row's link into
    // `elsewhere`.
    std::filesystem::remove_all(marker);
    row.plant();
    // A plain open of a FIFO for reading waits for a writer, and /dev/zero never ends, so the time
    // limit matters as much as the value.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_signed_out_at(dir), 0) << row.name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << row.name;
  }
  std::filesystem::remove_all(marker);
  // 61 spaces plus the 3 bytes of "77\n" make 64, the largest size accepted; the 65-byte row
  // differs by a single space. This also shows that size, not padding, caused that rejection.
  write_file(marker, std::string(61, ' ') + "77\n");
  EXPECT_EQ(read_signed_out_at(dir), 77) << "64 bytes still hold a marker";
}

// A folder that someone else may write (or owns) can hold a planted marker.
TEST(SignedOutMarker, AMarkerInAFolderNotPrivateToThisUserReadsAsZero) {
  TempDir root;
  struct Row {
    const char* name;
    mode_t mode;
    uid_t owner;
  };
  std::vector<Row> rows = {{"group-writable", 0770, geteuid()},
                           {"world-writable", 0757, geteuid()},
                           {"sticky and world-writable", 01777, geteuid()}};
  // Only root can give a folder away. Mode 0755 lets neither group nor others write, so ownership
  // alone must cause the rejection.
  if (geteuid() == 0) rows.push_back({"owned by another user", 0755, 65534});
  for (const Row& row : rows) {
    const std::string dir = root / row.name;
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    write_file(dir + "/signed-out-at", "55\n");
    // chmod sets the exact mode, whereas mkdir's mode is filtered by the umask: under 022, 0770
    // would become 0750 and the row would test nothing.
    ASSERT_EQ(chmod(dir.c_str(), row.mode), 0);
    if (row.owner != geteuid()) {
      ASSERT_EQ(chown(dir.c_str(), row.owner, row.owner), 0);
    }
    EXPECT_EQ(read_signed_out_at(dir), 0) << row.name;
  }
}

TEST(SignedOutMarker, AMarkerBehindAnOwnSymlinkedStoreIsRead) {
  TempDir root;
  const std::string real = root / "real";
  ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
  write_file(real + "/signed-out-at", "31\n");
  ASSERT_EQ(symlink(real.c_str(), (root / "link").c_str()), 0);
  EXPECT_EQ(read_signed_out_at(root / "link"), 31);
  raise_signed_out_at(root / "link");
  // Reading through the real path shows that the raise went through the link and updated the
  // marker there.
  EXPECT_GT(read_signed_out_at(real), 31);
}

TEST(SignedOutMarker, RaisingTakesTheLaterOfClockAndMarkerPlusOne) {
  TempDir dir;
  const std::string marker = dir / "signed-out-at";

  // Taken before the raise and compared with a later now_ms(), this brackets the clock value that
  // may be written.
  int64_t before = now_ms();
  raise_signed_out_at(dir.path());
  int64_t written = read_signed_out_at(dir.path());
  EXPECT_GE(written, before);
  EXPECT_LE(written, now_ms());
  EXPECT_EQ(read_file(marker), std::to_string(written) + "\n");

  // A marker ahead of the clock still grows.
  write_file(marker, "99999999999999\n");
  // The result is exact because the marker is ahead of the clock: 99999999999999 + 1 wins over
  // now_ms().
  raise_signed_out_at(dir.path());
  EXPECT_EQ(read_file(marker), "100000000000000\n");

  // The largest value wraps, so the clock wins (a saturating addition would
  // keep the largest value, far beyond the clock).
  write_file(marker, std::to_string(INT64_MAX));
  raise_signed_out_at(dir.path());
  int64_t after_wrap = read_signed_out_at(dir.path());
  EXPECT_GE(after_wrap, before);
  EXPECT_LE(after_wrap, now_ms());
}

TEST(SignedOutMarker, RaisingCreatesAMissingStoreDirectory) {
  TempDir root;
  // Neither `a` nor `a/b` exists yet, so both levels must be created. The read below returns
  // non-zero only if the new folder also passes the privacy check.
  const std::string dir = root / "a/b";
  raise_signed_out_at(dir);
  EXPECT_GT(read_signed_out_at(dir), 0);
}

TEST(SignedOutMarker, RaisingNeverFollowsAPlantedSymlink) {
  TempDir dir;
  const std::string victim = dir / "victim";
  write_file(victim, "keep");
  ASSERT_EQ(symlink(victim.c_str(), (dir / "signed-out-at").c_str()), 0);
  raise_signed_out_at(dir.path());
  // Only the link's target is checked; what becomes of the link itself is left open.
  EXPECT_EQ(read_file(victim), "keep");
}

TEST(SignedOutMarker, RaisingSkipsAStoreDirectoryThatIsNotOwn) {
  TempDir root;
  const std::string open_dir = root / "open";
  ASSERT_EQ(mkdir(open_dir.c_str(), 0700), 0);
  ASSERT_EQ(chmod(open_dir.c_str(), 0777), 0);
  // The link belongs to this user but its target is writable by everyone, so the decision has to
  // rest on the folder reached, not on the link.
  const std::string link = root / "link";
  ASSERT_EQ(symlink(open_dir.c_str(), link.c_str()), 0);
  raise_signed_out_at(link);
  EXPECT_EQ(access((open_dir + "/signed-out-at").c_str(), F_OK), -1);

  if (geteuid() == 0) {
    const std::string foreign = root / "foreign";
    ASSERT_EQ(mkdir(foreign.c_str(), 0777), 0);
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    raise_signed_out_at(foreign);
    EXPECT_EQ(access((foreign + "/signed-out-at").c_str(), F_OK), -1);
  }
}

TEST(SignedOutMarker, RaisingNeverWaitsOnAFifo) {
  TempDir dir;
  const std::string marker = dir / "signed-out-at";
  ASSERT_EQ(mkfifo(marker.c_str(), 0600), 0);
  auto start = std::chrono::steady_clock::now();
  raise_signed_out_at(dir.path());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  struct stat st;
  // lstat looks at the entry itself. It must still be a FIFO, so raising may not replace it with a
  // regular file.
  ASSERT_EQ(lstat(marker.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(SignedOutMarker, ADirectoryInTheWayIsIgnored) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "signed-out-at").c_str(), 0700), 0);
  raise_signed_out_at(dir.path());  // must neither fail nor crash
  EXPECT_EQ(read_signed_out_at(dir.path()), 0);
}

}  // namespace
}  // namespace signin

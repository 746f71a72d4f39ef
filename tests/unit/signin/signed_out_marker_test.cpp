// Reading and raising the signed-out-at marker.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>

#include "signin/clock.h"
#include "signin/signed_out_marker.h"
#include "temp_env.h"

namespace signin {
namespace {

using signin_test::TempDir;

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SignedOutMarker, ParsesOnlyASignedDecimalNumber) {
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

TEST(SignedOutMarker, RaisingTakesTheLaterOfClockAndMarkerPlusOne) {
  TempDir dir;
  const std::string marker = dir / "signed-out-at";

  int64_t before = now_ms();
  raise_signed_out_at(dir.path());
  int64_t written = read_signed_out_at(dir.path());
  EXPECT_GE(written, before);
  EXPECT_LE(written, now_ms());
  EXPECT_EQ(read_file(marker), std::to_string(written) + "\n");

  // A marker ahead of the clock still grows.
  write_file(marker, "99999999999999\n");
  raise_signed_out_at(dir.path());
  EXPECT_EQ(read_file(marker), "100000000000000\n");

  // The largest value wraps, so the clock wins.
  write_file(marker, std::to_string(INT64_MAX));
  raise_signed_out_at(dir.path());
  EXPECT_GE(read_signed_out_at(dir.path()), before);
}

TEST(SignedOutMarker, RaisingCreatesAMissingStoreDirectory) {
  TempDir root;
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
  EXPECT_EQ(read_file(victim), "keep");
}

TEST(SignedOutMarker, RaisingSkipsAStoreDirectoryThatIsNotOwnOrReal) {
  TempDir root;
  const std::string real = root / "real";
  ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
  const std::string link = root / "link";
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  raise_signed_out_at(link);
  EXPECT_EQ(access((real + "/signed-out-at").c_str(), F_OK), -1);

  if (geteuid() == 0) {
    const std::string foreign = root / "foreign";
    ASSERT_EQ(mkdir(foreign.c_str(), 0777), 0);
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    raise_signed_out_at(foreign);
    EXPECT_EQ(access((foreign + "/signed-out-at").c_str(), F_OK), -1);
  }
}

TEST(SignedOutMarker, ADirectoryInTheWayIsIgnored) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "signed-out-at").c_str(), 0700), 0);
  raise_signed_out_at(dir.path());  // must neither fail nor crash
  EXPECT_EQ(read_signed_out_at(dir.path()), 0);
}

}  // namespace
}  // namespace signin

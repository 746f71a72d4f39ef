/*
 * Exercises path functions on text alone; the tests create no files or directories. The first
 * table runs four functions over the same inputs, so a row shows where they differ: for "/a/b/"
 * normalize keeps the trailing slash, while basename and dirname look past it. The later tests
 * cover suffix stripping and the two joining functions, which treat absolute parts differently:
 * join glues them on, resolve starts again from them.
 */
#include "framework/path_ops.h"

#include <gtest/gtest.h>

namespace framework::path_ops {
namespace {

TEST(PathOps, SingleComponentOperations) {
  struct Row {
    const char* path;
    const char* base;
    const char* dir;
    const char* ext;
    const char* normal;
  };
  const Row rows[] = {
      {"/a/b/c.txt", "c.txt", "/a/b", ".txt", "/a/b/c.txt"},
      {"/a/b/", "b", "/a", "", "/a/b/"},
      {"a", "a", ".", "", "a"},
      {"/", "", "/", "", "/"},
      {"", "", ".", "", "."},
      {"//x//y//", "y", "//x", "", "/x/y/"},
      {".bashrc", ".bashrc", ".", "", ".bashrc"},
      {"a.tar.gz", "a.tar.gz", ".", ".gz", "a.tar.gz"},
      {"a.", "a.", ".", ".", "a."},
      {"/a/./b/../c", "c", "/a/./b/..", "", "/a/c"},
      {"../../x", "x", "../..", "", "../../x"},
      {"/../x", "x", "/..", "", "/x"},
      {"a/..", "..", "a", "", "."},
      {"a/../", "..", "a", "", "./"},
  };
  // Only normalize interprets dots and doubled slashes. For "a/.." basename returns ".." and
  // dirname "a", while normalize cancels the pair and returns ".".
  for (const Row& row : rows) {
    EXPECT_EQ(basename(row.path), row.base) << row.path;
    EXPECT_EQ(dirname(row.path), row.dir) << row.path;
    EXPECT_EQ(extname(row.path), row.ext) << row.path;
    EXPECT_EQ(normalize(row.path), row.normal) << row.path;
  }
}

TEST(PathOps, BasenameDropsAMatchingExtensionButNotTheWholeName) {
  EXPECT_EQ(basename("/x/report.txt", ".txt"), "report");
  EXPECT_EQ(basename("/x/report.txt", ".md"), "report.txt");
  EXPECT_EQ(basename("/x/.txt", ".txt"), ".txt");
  // The trailing slash is dropped before the suffix is compared, and the suffix needs no dot.
  EXPECT_EQ(basename("/x/report.txt/", "t"), "report.tx");
}

TEST(PathOps, AbsoluteJoinAndResolve) {
  EXPECT_TRUE(is_absolute("/x"));
  EXPECT_FALSE(is_absolute("x/"));
  EXPECT_FALSE(is_absolute(""));

  EXPECT_EQ(join({}), ".");
  EXPECT_EQ(join({"", ""}), ".");
  EXPECT_EQ(join({"/a", "b", "../c", ""}), "/a/c");
  EXPECT_EQ(join({"a", "/b"}), "a/b");
  EXPECT_EQ(join({"a", "b/"}), "a/b/");

  EXPECT_EQ(resolve({}, "/cwd"), "/cwd");
  EXPECT_EQ(resolve({"a", "b"}, "/cwd"), "/cwd/a/b");
  // The last absolute part wins, so "/z" discards "/x" and "y". The trailing slash of "w/" is lost
  // here, though join keeps it.
  EXPECT_EQ(resolve({"/x", "y", "/z", "w/"}, "/cwd"), "/z/w");
  EXPECT_EQ(resolve({"../../.."}, "/cwd"), "/");
  EXPECT_EQ(resolve({"/a/b", "", ".."}, "/cwd"), "/a");
}

}  // namespace
}  // namespace framework::path_ops

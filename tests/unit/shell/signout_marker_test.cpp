/*
 * Tests take_newer_marker, which compares a marker with the last one acted on. A strictly greater
 * marker is stored and reported as true; otherwise the stored value stays and the answer is false,
 * so one marker triggers one action.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>

#include "shell/signout_watch.h"

namespace {

struct MarkerRow {
  const char* name;
  int64_t last;
  int64_t marker;
  bool acts;
  int64_t last_after;
};

// The extremes catch a comparison done by subtraction, which could overflow there.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(TakeNewerMarker, ActsOnlyOnAStrictlyNewerMarker) {
  // A removed file counts as 0: that is below 2000 and ignored, but above -5 and acted on.
  const MarkerRow rows[] = {
      {"raised by another app", 1000, 2000, true, 2000},
      {"same marker again", 2000, 2000, false, 2000},
      {"marker went down", 2000, 1500, false, 2000},
      {"marker file removed", 2000, 0, false, 2000},
      {"negative start, file then removed", -5, 0, true, 0},
      {"nothing acted on, no marker", 0, 0, false, 0},
      {"one millisecond newer", 41, 42, true, 42},
      {"signed, not unsigned, comparison", 1, -1, false, 1},
      {"lowest possible start", kMin, kMin + 1, true, kMin + 1},
      {"already at the top", kMax, kMax, false, kMax},
  };
  for (const MarkerRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::atomic<int64_t> last{row.last};
    EXPECT_EQ(shell::take_newer_marker(row.marker, last), row.acts);
    EXPECT_EQ(last.load(), row.last_after);
  }
}

TEST(TakeNewerMarker, ASecondCheckOfTheSameMarkerDoesNothing) {
  std::atomic<int64_t> last{1000};
  EXPECT_TRUE(shell::take_newer_marker(2000, last));
  EXPECT_FALSE(shell::take_newer_marker(2000, last));
  EXPECT_EQ(last.load(), 2000);
}

}  // namespace

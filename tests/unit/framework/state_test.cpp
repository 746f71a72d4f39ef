/*
 * Checks that a store keeps one value per type, refuses a second one, and hands out access to the
 * stored value itself, so a change made through one lookup shows in the next.
 */
#include "framework/state.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

struct UpdateSlot {
  int total = 0;
};

TEST(StateStore, OneValuePerTypeSharedByReference) {
  StateStore store;
  EXPECT_FALSE(store.state<UpdateSlot>().ok());
  EXPECT_TRUE(store.manage(UpdateSlot{1}));
  EXPECT_FALSE(store.manage(UpdateSlot{2}));  // the first value stays
  (*store.state<UpdateSlot>())->total += 10;
  EXPECT_EQ((*store.state<UpdateSlot>())->total, 11);
  EXPECT_FALSE(store.state<int>().ok());
}

}  // namespace
}  // namespace framework

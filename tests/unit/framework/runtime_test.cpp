#include "framework/runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>

namespace framework {
namespace {

TEST(WorkerPool, RunWaitsForTheResult) {
  WorkerPool pool;
  EXPECT_EQ(pool.run([] { return 42; }), 42);
  int side = 0;
  pool.run([&] { side = 7; });
  EXPECT_EQ(side, 7);
}

TEST(WorkerPool, ATaskThatWaitsForAnotherOfTheSamePoolIsNotStarved) {
  WorkerPool pool;
  // Warm the pool so an idle worker exists; the nested task must still get a
  // thread of its own while the outer one holds that worker.
  pool.run([] {});
  int value = pool.run([&] { return pool.run([] { return 5; }) + 1; });
  EXPECT_EQ(value, 6);
}

TEST(WorkerPool, TasksRunAtTheSameTime) {
  WorkerPool pool;
  constexpr int kTasks = 16;
  std::latch all_started(kTasks);
  std::atomic<int> finished = 0;
  for (int i = 0; i < kTasks; ++i) {
    pool.spawn([&] {
      // Each task waits until every task has started: only possible when no
      // task waits behind another.
      all_started.count_down();
      all_started.wait();
      ++finished;
    });
  }
  for (int i = 0; i < 500 && finished < kTasks; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(finished, kTasks);
}

}  // namespace
}  // namespace framework

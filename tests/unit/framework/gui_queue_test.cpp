/*
 * Checks how work reaches the GUI thread: call runs a function there and returns its result, while
 * post hands over a task without waiting. The test's own thread plays the GUI thread by iterating
 * GLib's default main context, and worker threads stand for the rest of the program. Every queued
 * task learns through Live whether the loop still runs.
 */
#include "framework/gui_queue.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace framework {
namespace {

// Runs the default main context (no GTK) until `done` holds.
template <class F>
void iterate_until(F done) {
  // Iterations do not block, and at most 5000 of them with 200 microsecond pauses keep a lost task
  // from hanging the test.
  for (int i = 0; i < 5000 && !done(); ++i) g_main_context_iteration(nullptr, FALSE),
                                            std::this_thread::sleep_for(std::chrono::microseconds(200));
}

TEST(GuiQueue, CallRunsAtOnceOnTheGuiThreadAndWaitsElsewhere) {
  auto queue = GuiQueue::create();
  // Nobody iterates the loop at this point, so a call that queued its work instead of running it
  // directly would wait forever.
  auto here = queue->call<int>([&] { return base::Result<int>(queue->on_gui_thread() ? 1 : 0); });
  EXPECT_EQ(*here, 1);

  std::atomic<bool> answered = false;
  base::Result<int> answer = base::err("not yet");
  std::thread worker([&] {
    answer = queue->call<int>([&] { return base::Result<int>(queue->on_gui_thread() ? 2 : 0); });
    // The flag lets this thread keep iterating while the worker waits; answer itself is read only
    // after join.
    answered = true;
  });
  iterate_until([&] { return answered.load(); });
  worker.join();
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(*answer, 2);
}

TEST(GuiQueue, TasksRunInTheOrderPosted) {
  auto queue = GuiQueue::create();
  std::vector<int> order;
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) queue->post([&order, i](Live) { order.push_back(i); });
  });
  // The worker is done before the loop is iterated, so all 50 tasks are posted by then, and order
  // is changed on this thread alone.
  worker.join();
  iterate_until([&] { return order.size() == 50; });
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
}

TEST(GuiQueue, ClosingAnswersWaitingCallersInsteadOfLeavingThemBlocked) {
  auto queue = GuiQueue::create();
  base::Result<int> answer = 0;
  std::atomic<bool> answered = false;
  std::thread worker([&] {
    answer = queue->call<int>([] { return base::Result<int>(1); });
    answered = true;
  });
  // The loop never runs again; closing it must release the worker.
  while (!answered) {
    // Closing is repeated until the worker has its answer, because it may start its call before or
    // after the first close; in either case it must get the error.
    queue->close();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "the event loop has ended");

  Live seen = Live::Yes;
  // A post after closing returns false but still runs the task with Live::No before it returns, so
  // a task can release or answer what it holds.
  EXPECT_FALSE(queue->post([&](Live live) { seen = live; }));
  EXPECT_EQ(seen, Live::No);
}

}  // namespace
}  // namespace framework

/*
 * Passes wait_for_blocking different spawn functions and checks what the waiter gets: the work's
 * result if the task ran, and nullopt if the task was destroyed without running.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "framework/runtime.h"
#include "shell/blocking_wait.h"

namespace {

using Task = std::function<void()>;

TEST(WaitForBlocking, GivesTheResultOfWorkThatRan) {
  // Runs the task before spawn returns, so the result is there before any waiting starts and must
  // not be lost.
  auto inline_spawn = [](Task task) { task(); };
  EXPECT_EQ(shell::wait_for_blocking(inline_spawn, [] { return 7; }), std::optional<int>(7));

  auto thread_spawn = [](Task task) { std::thread(std::move(task)).detach(); };
  auto slow = [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::string("done");
  };
  EXPECT_EQ(shell::wait_for_blocking(thread_spawn, slow), std::optional<std::string>("done"));

  framework::WorkerPool pool;
  auto pool_spawn = [&pool](Task task) { pool.spawn(std::move(task)); };
  // A result of false is still a result and has to stay distinct from nullopt.
  EXPECT_EQ(shell::wait_for_blocking(pool_spawn, [] { return false; }), std::optional<bool>(false));
}

TEST(WaitForBlocking, ReportsWorkThatWasDroppedUnrun) {
  // The by-value parameter is destroyed when the lambda returns, so the work is gone before the
  // wait begins.
  auto dropping_spawn = [](Task) {};
  EXPECT_EQ(shell::wait_for_blocking(dropping_spawn, [] { return true; }), std::nullopt);
}

TEST(WaitForBlocking, WaitsUntilALaterDropInsteadOfHanging) {
  // The task is held by another thread for a while and then destroyed
  // without running: the waiter must wake up with no result.
  bool ran = false;
  auto late_drop = [](Task task) {
    std::thread([held = std::move(task)]() mutable {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // Assigning nullptr destroys the stored callable; the lambda is mutable so that its captured
      // copy can be changed.
      held = nullptr;
    }).detach();
  };
  EXPECT_EQ(shell::wait_for_blocking(late_drop, [&ran] { ran = true; return 1; }), std::nullopt);
  EXPECT_FALSE(ran);
}

}  // namespace

#include "shell/context_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <string>
#include <thread>

namespace shell {
namespace {

TEST(ContextThread, RunsOnItsOwnNamedThreadWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  std::string name;
  std::thread::id ran_on;
  run_on_context_thread([&] {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    ASSERT_EQ(pthread_attr_getstacksize(&attributes, &stack), 0);
    pthread_attr_destroy(&attributes);
    char buffer[16] = {};
    ASSERT_EQ(pthread_getname_np(pthread_self(), buffer, sizeof buffer), 0);
    name = buffer;
    ran_on = std::this_thread::get_id();
  });
  EXPECT_GE(stack, kContextThreadStack);
  EXPECT_LT(stack, 2 * kContextThreadStack);
  EXPECT_EQ(name, kContextThreadName);
  EXPECT_NE(ran_on, std::this_thread::get_id());
}

TEST(ContextThread, HandsTheBuiltContextBack) {
  const framework::AppContext context = build_context_on_context_thread();
  EXPECT_EQ(context.config.identifier, "io.tovri.desktop.merovane");
  EXPECT_TRUE(context.config.windows.empty());
  EXPECT_TRUE(static_cast<bool>(context.admit));
}

TEST(ContextThread, HandsTheContextBuiltMeanwhileBack) {
  PendingContext pending = PendingContext::start();
  const framework::AppContext context = pending.take();
  EXPECT_EQ(context.config.identifier, "io.tovri.desktop.merovane");
  EXPECT_TRUE(static_cast<bool>(context.admit));
}

TEST(ContextThread, APendingContextDroppedUntakenWaitsForItsThread) {
  { PendingContext pending = PendingContext::start(); }
  // The thread wrote into the dropped build before it was freed; a second
  // build still works.
  EXPECT_EQ(PendingContext::start().take().config.identifier, "io.tovri.desktop.merovane");
}

}  // namespace
}  // namespace shell

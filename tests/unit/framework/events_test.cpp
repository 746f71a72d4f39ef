/*
 * Exercises the two kinds of listeners that EventHub keeps. Page listeners are numbers filed by
 * webview and event, and page_handlers gives them back grouped by webview, for all or for one.
 * Application listeners are functions that app_listeners hands out for the caller to run, and they
 * are removed by the id that listen returned.
 */
#include "framework/events.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

using Handlers = std::map<std::string, std::vector<int64_t>>;

TEST(EventHub, PageHandlersByEventAndTarget) {
  EventHub hub;
  hub.add_page_listener("main", "ping", 1);
  hub.add_page_listener("main", "ping", 2);
  hub.add_page_listener("private-a", "ping", 1);
  hub.add_page_listener("main", "other", 3);

  EXPECT_EQ(hub.page_handlers("ping", std::nullopt),
            (Handlers{{"main", {1, 2}}, {"private-a", {1}}}));
  EXPECT_EQ(hub.page_handlers("ping", "private-a"), (Handlers{{"private-a", {1}}}));
  // An unknown target gives an empty map, not an entry with an empty list.
  EXPECT_EQ(hub.page_handlers("ping", "nobody"), Handlers{});

  // Handler ids are per page: removing one page's id 1 keeps the other's.
  EXPECT_TRUE(hub.remove_page_listener("main", "ping", 1));
  EXPECT_FALSE(hub.remove_page_listener("main", "ping", 1));
  // Id 2 is registered for "ping" alone, so removal needs webview, event and id to match together.
  EXPECT_FALSE(hub.remove_page_listener("main", "other", 2));
  EXPECT_EQ(hub.page_handlers("ping", std::nullopt),
            (Handlers{{"main", {2}}, {"private-a", {1}}}));

  // Drops the webview's listeners for every event at once, here both "ping" and "other".
  hub.forget_webview("main");
  EXPECT_EQ(hub.page_handlers("ping", std::nullopt), (Handlers{{"private-a", {1}}}));
  EXPECT_EQ(hub.page_handlers("other", std::nullopt), Handlers{});
}

TEST(EventHub, ApplicationListenersByEventUntilUnlistened) {
  EventHub hub;
  std::vector<std::string> heard;
  ListenerId a = hub.listen("ping", [&](const nlohmann::json& p) { heard.push_back("a" + p.dump()); });
  hub.listen("ping", [&](const nlohmann::json& p) { heard.push_back("b" + p.dump()); });
  hub.listen("pong", [&](const nlohmann::json&) { heard.push_back("pong"); });
  for (auto& listener : hub.app_listeners("ping")) listener(1);
  // Listeners come in the order they were added, and the one for "pong" is left out.
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1"}));
  hub.unlisten(a);
  heard.clear();
  for (auto& listener : hub.app_listeners("ping")) listener(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"b2"}));
}

}  // namespace
}  // namespace framework

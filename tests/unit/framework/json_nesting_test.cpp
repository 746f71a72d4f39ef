// How deep a request may nest, and that everything done with the deepest
// one that is read stays within a small stack.
#include "framework/json_nesting.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "framework/channel_request.h"
#include "framework/events.h"

namespace framework {
namespace {

std::string arrays(std::size_t depth, const std::string& inner = "") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

std::string objects(std::size_t depth) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += R"({"a":)";
  return text + "1" + std::string(depth, '}');
}

// One array holding `count` empty arrays.
std::string wide(std::size_t count) {
  std::string text = "[";
  for (std::size_t i = 0; i < count; ++i) text += "[],";
  return text + "[]]";
}

// An event.emit request whose payload nests `depth` arrays; the envelope
// and "args" add two levels.
std::string emit_request(std::size_t depth) {
  return R"({"cmd":"event.emit","args":{"event":"e","payload":)" + arrays(depth) + "}}";
}

TEST(JsonNesting, ReadsUpToTheBoundAndRefusesPastIt) {
  const struct {
    const char* what;
    std::string text;
    const char* error;  // nullptr: read
  } cases[] = {
      {"arrays at the bound", arrays(kMaxJsonNesting), nullptr},
      {"objects at the bound", objects(kMaxJsonNesting), nullptr},
      {"mixed at the bound", arrays(kMaxJsonNesting - 1, "{}"), nullptr},
      {"arrays one past", arrays(kMaxJsonNesting + 1), kNestedTooDeeply},
      {"objects one past", objects(kMaxJsonNesting + 1), kNestedTooDeeply},
      {"mixed one past", arrays(kMaxJsonNesting, R"({"a":1})"), kNestedTooDeeply},
      {"50,000 arrays", arrays(50000), kNestedTooDeeply},
      {"1,000,000 arrays", arrays(1000000), kNestedTooDeeply},
      {"1,000,000 objects", objects(1000000), kNestedTooDeeply},
      {"1,000,000 unclosed", std::string(1000000, '['), kNestedTooDeeply},
      {"wide, not deep", wide(100000), nullptr},
      {"unclosed, shallow", "[[[", "not JSON"},
      {"trailing text", "[] x", "not JSON"},
      {"invalid UTF-8", "[\"\xff\"]", "not JSON"},
  };
  for (const auto& c : cases) {
    auto read = parse_json_within_nesting(c.text);
    if (!c.error) {
      ASSERT_TRUE(read.ok()) << c.what << ": " << read.error();
      EXPECT_EQ(*read, nlohmann::json::parse(c.text)) << c.what;
    } else {
      ASSERT_FALSE(read.ok()) << c.what;
      EXPECT_EQ(read.error(), c.error) << c.what;
    }
  }
}

TEST(JsonNesting, DeepRequestsAreRefusedWithAClearError) {
  EXPECT_TRUE(parse_channel_request(emit_request(kMaxJsonNesting - 2)).ok());
  for (std::size_t depth : {kMaxJsonNesting - 1, std::size_t{50000}, std::size_t{1000000}}) {
    auto request = parse_channel_request(emit_request(depth));
    ASSERT_FALSE(request.ok()) << depth;
    EXPECT_EQ(request.error(), "command request is nested too deeply") << depth;
  }
  EXPECT_EQ(parse_channel_request("{").error(), "command request is not JSON");
}

// The walks that follow a request (copying the payload out of the
// arguments, turning it into an event payload, building and writing the
// page's message and a reply) recurse once per level; for the deepest
// request read they fit in an eighth of a worker's or the GUI thread's
// 8 MiB stack.
TEST(JsonNesting, TheDeepestRequestReadFitsInASmallStack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's frames are several times larger";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer's frames are several times larger";
#endif
#endif
  struct Outcome {
    std::size_t message_size = 0;
    std::size_t reply_size = 0;
  } outcome;
  auto walks = [](void* data) -> void* {
    auto& out = *static_cast<Outcome*>(data);
    auto request = parse_channel_request(emit_request(kMaxJsonNesting - 2));
    if (!request) return nullptr;
    auto payload = request->args.get<std::optional<nlohmann::json>>("payload");
    if (!payload || !*payload) return nullptr;
    const EventPayload event_payload = **payload;
    const EventPayload message{{"event", "e"}, {"payload", event_payload}, {"handlers", {1}}};
    out.message_size = message.dump().size();
    out.reply_size = success_reply(**payload).size();
    return nullptr;
  };
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 1024 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, walks, &outcome), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(outcome.message_size, 2 * (kMaxJsonNesting - 2) + 39);
  EXPECT_EQ(outcome.reply_size, 2 * (kMaxJsonNesting - 2) + 20);
}

}  // namespace
}  // namespace framework

#include "framework/channel_request.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

TEST(ChannelRequest, ParsesJsonArgumentsAndByteBodies) {
  auto json = parse_channel_request(R"({"cmd":"tts_speak","args":{"text":"hi"}})");
  ASSERT_TRUE(json.ok()) << json.error();
  EXPECT_EQ(json->command, "tts_speak");
  EXPECT_EQ(*json->args.get<std::string>("text"), "hi");
  EXPECT_EQ(json->args.bytes(), nullptr);

  auto bytes = parse_channel_request(R"({"cmd":"tovri_update_chunk","bytes":"AAEC/w=="})");
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  ASSERT_NE(bytes->args.bytes(), nullptr);
  EXPECT_EQ(*bytes->args.bytes(), (std::vector<uint8_t>{0, 1, 2, 255}));
  // The command name travels into the argument errors.
  EXPECT_NE(bytes->args.get<std::string>("data").error().find("command tovri_update_chunk"),
            std::string::npos);
}

TEST(ChannelRequest, RefusesEverythingElse) {
  const char* bad[] = {
      "",
      "not json",
      "[]",
      R"({"args":{}})",
      R"({"cmd":5,"args":{}})",
      R"({"cmd":"x"})",
      R"({"cmd":"x","args":{},"bytes":""})",
      R"({"cmd":"x","args":{},"extra":1})",
      R"({"cmd":"x","bytes":7})",
      R"({"cmd":"x","bytes":"@@@"})",
  };
  for (const char* text : bad) EXPECT_FALSE(parse_channel_request(text).ok()) << text;
}

TEST(ChannelRequest, RepliesAreEnvelopesThatKeepTheirValue) {
  auto ok = nlohmann::json::parse(success_reply({{"a", "\u2028</script>"}}));
  EXPECT_EQ(ok, nlohmann::json({{"ok", true}, {"value", {{"a", "\u2028</script>"}}}}));
  auto null_value = nlohmann::json::parse(success_reply(nullptr));
  EXPECT_TRUE(null_value.contains("value"));
  auto failed = nlohmann::json::parse(failure_reply("Command x not found"));
  EXPECT_EQ(failed, nlohmann::json({{"ok", false}, {"error", "Command x not found"}}));
  // Invalid UTF-8 in a text never breaks the reply.
  EXPECT_TRUE(nlohmann::json::accept(failure_reply("bad \xff byte")));
}

}  // namespace
}  // namespace framework

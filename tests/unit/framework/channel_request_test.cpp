/*
 * Feeds requests to the channel parser as text and as JSON values, then checks the replies that go
 * back. A request names its command in "cmd" and carries either "args" or base64 "bytes", and
 * nothing besides. Parsing yields the command name with an Args object, which the tests read
 * through get and bytes. Replies are parsed again before they are compared, so the tests do not
 * depend on how characters are escaped.
 */
#include "framework/channel_request.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

TEST(ChannelRequest, ParsesJsonArgumentsAndByteBodies) {
  auto json = parse_channel_request(R"({"cmd":"tts_speak","args":{"text":"hi"}})");
  ASSERT_TRUE(json.ok()) << json.error();
  EXPECT_EQ(json->command, "tts_speak");
  EXPECT_EQ(*json->args.get<std::string>("text"), "hi");
  // A null pointer from bytes() is how a handler tells JSON arguments from a byte body, which may
  // itself be empty.
  EXPECT_EQ(json->args.bytes(), nullptr);

  auto bytes = parse_channel_request(R"({"cmd":"tovri_update_chunk","bytes":"AAEC/w=="})");
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  ASSERT_NE(bytes->args.bytes(), nullptr);
  // "AAEC" decodes to 0, 1, 2 and "/w==" to the single byte 255, so both the "/" of the standard
  // alphabet and the padding are exercised.
  EXPECT_EQ(*bytes->args.bytes(), (std::vector<uint8_t>{0, 1, 2, 255}));
  // The command name travels into the argument errors.
  EXPECT_NE(bytes->args.get<std::string>("data").error().find("command tovri_update_chunk"),
            std::string::npos);
}

TEST(ChannelRequest, RefusesEverythingElse) {
  // Each entry breaks one rule: text that is not JSON, a value that is not an object, a missing or
  // non-text name, neither or both bodies, an extra key, or bytes that do not decode.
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

// A request that arrives as a value is held to the same rules, with the
// same texts, as one that arrives as text.
TEST(ChannelRequest, ValuesAndTextsFailAlike) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"[]", "command request is not an object"},
      {R"("cmd")", "command request is not an object"},
      {R"({"args":{}})", "command request has no command name"},
      {R"({"cmd":null,"args":{}})", "command request has no command name"},
      {R"({"cmd":"x"})", "command request must carry either args or bytes"},
      {R"({"cmd":"x","args":{},"bytes":""})", "command request must carry either args or bytes"},
      {R"({"cmd":"x","args":{},"extra":1})", "command request must carry either args or bytes"},
      {R"({"cmd":"x","bytes":7})", "command request bytes are not base64"},
      {R"({"cmd":"x","bytes":"@@@"})", "command request bytes are not base64"},
  };
  for (const auto& c : cases) {
    auto from_text = parse_channel_request(c.text);
    // nlohmann's parse throws on malformed text, so this table holds only well-formed JSON; the
    // malformed inputs are covered by the test above.
    auto from_value = channel_request_from_json(nlohmann::json::parse(c.text));
    ASSERT_FALSE(from_text.ok()) << c.text;
    ASSERT_FALSE(from_value.ok()) << c.text;
    EXPECT_EQ(from_text.error(), c.error) << c.text;
    EXPECT_EQ(from_value.error(), c.error) << c.text;
  }
  // Nested braces of key and value pairs build JSON objects here, so this is the value form of the
  // first request in this file.
  auto value = channel_request_from_json({{"cmd", "tts_speak"}, {"args", {{"text", "hi"}}}});
  ASSERT_TRUE(value.ok()) << value.error();
  EXPECT_EQ(value->command, "tts_speak");
  EXPECT_EQ(*value->args.get<std::string>("text"), "hi");
}

TEST(ChannelRequest, RepliesAreEnvelopesThatKeepTheirValue) {
  auto ok = nlohmann::json::parse(success_reply({{"a", "\u2028</script>"}}));
  EXPECT_EQ(ok, nlohmann::json({{"ok", true}, {"value", {{"a", "\u2028</script>"}}}}));
  auto null_value = nlohmann::json::parse(success_reply(nullptr));
  // A null result still has its "value" key, so a page can tell it from an envelope that lacks
  // one.
  EXPECT_TRUE(null_value.contains("value"));
  auto failed = nlohmann::json::parse(failure_reply("Command x not found"));
  EXPECT_EQ(failed, nlohmann::json({{"ok", false}, {"error", "Command x not found"}}));
  // Invalid UTF-8 in a text never breaks the reply.
  EXPECT_TRUE(nlohmann::json::accept(failure_reply("bad \xff byte")));
}

}  // namespace
}  // namespace framework

/*
 * Reads command requests from JSON and writes the replies. Text is parsed under the nesting limit
 * and then goes through the same checks as a request that arrives as a JSON value, so both forms
 * follow one set of rules.
 */
#include "framework/channel_request.h"

#include "base/base64.h"
#include "framework/json_nesting.h"

namespace framework {

namespace {
// With this handler dump writes U+FFFD in place of invalid UTF-8; the default one throws, and no
// reply would be written.
constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
}

base::Result<ChannelRequest> parse_channel_request(std::string_view text) {
  auto request = parse_json_within_nesting(text);
  if (!request) return base::err("command request is " + request.error());
  return channel_request_from_json(std::move(*request));
}

base::Result<ChannelRequest> channel_request_from_json(nlohmann::json request) {
  if (!request.is_object()) return base::err("command request is not an object");
  auto cmd = request.find("cmd");
  if (cmd == request.end() || !cmd->is_string())
    return base::err("command request has no command name");
  auto args = request.find("args");
  auto bytes = request.find("bytes");
  // Besides cmd there must be exactly one member, and it must be args or bytes. Both together make
  // a size of 3; cmd with an unknown member has size 2 but finds neither, so the two comparisons
  // are equal and it fails too.
  if (request.size() != 2 || (args == request.end()) == (bytes == request.end()))
    return base::err("command request must carry either args or bytes");

  // A reference into the request, not a copy. The Args are built from it first, and only then is
  // the string moved into the result.
  std::string& name = cmd->get_ref<std::string&>();
  if (args != request.end()) {
    Args reader = Args::from_json(name, std::move(*args));
    return ChannelRequest{std::move(name), std::move(reader)};
  }
  if (!bytes->is_string()) return base::err("command request bytes are not base64");
  auto body = base::decode_base64(bytes->get_ref<const std::string&>());
  if (!body) return base::err("command request bytes are not base64");
  Args reader = Args::from_bytes(name, std::move(*body));
  return ChannelRequest{std::move(name), std::move(reader)};
}

// The envelope is written around the encoded value rather than built as a
// JSON object, which would copy the whole value first. The text is the one
// nlohmann::json gives for the object (keys in sorted order).
std::string success_reply(const nlohmann::json& value) {
  std::string text = R"({"ok":true,"value":)";
  text += value.dump(-1, ' ', false, kReplace);
  text += '}';
  return text;
}

std::string failure_reply(std::string_view message) {
  std::string text = R"({"error":)";
  text += nlohmann::json(message).dump(-1, ' ', false, kReplace);
  text += R"(,"ok":false})";
  return text;
}

}  // namespace framework

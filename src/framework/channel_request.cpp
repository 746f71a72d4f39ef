#include "framework/channel_request.h"

#include "base/base64.h"

namespace framework {

namespace {
constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
}

base::Result<ChannelRequest> parse_channel_request(std::string_view text) {
  nlohmann::json request = nlohmann::json::parse(text, nullptr, false);
  if (request.is_discarded()) return base::err("command request is not JSON");
  if (!request.is_object()) return base::err("command request is not an object");
  auto cmd = request.find("cmd");
  if (cmd == request.end() || !cmd->is_string())
    return base::err("command request has no command name");
  auto args = request.find("args");
  auto bytes = request.find("bytes");
  if (request.size() != 2 || (args == request.end()) == (bytes == request.end()))
    return base::err("command request must carry either args or bytes");

  std::string name = cmd->get<std::string>();
  if (args != request.end()) {
    nlohmann::json value = std::move(*args);
    return ChannelRequest{name, Args::from_json(name, std::move(value))};
  }
  if (!bytes->is_string()) return base::err("command request bytes are not base64");
  auto body = base::decode_base64(bytes->get_ref<const std::string&>());
  if (!body) return base::err("command request bytes are not base64");
  return ChannelRequest{name, Args::from_bytes(name, std::move(*body))};
}

std::string success_reply(const nlohmann::json& value) {
  return nlohmann::json{{"ok", true}, {"value", value}}.dump(-1, ' ', false, kReplace);
}

std::string failure_reply(std::string_view message) {
  return nlohmann::json{{"ok", false}, {"error", std::string(message)}}.dump(-1, ' ', false, kReplace);
}

}  // namespace framework

#include "signin/exchanges.h"

#include "signin/strict_json.h"

namespace signin {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

bool is_string_member(const json& value, const char* key) {
  return value.is_object() && value.contains(key) && value[key].is_string();
}

// Bytes that libcurl would put on the wire unchecked and that would split
// or corrupt the header.
bool can_be_header_value(const std::string& text) {
  for (unsigned char c : text) {
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

NetResult<json> exchange(SigninClient& client, const char* path, const ordered_json& body,
                         const std::optional<std::string>& authorization = std::nullopt) {
  auto reply = client.post(path, body.dump(), authorization, BodyReading::Read);
  if (!reply.ok()) return reply.error();
  return read_json_reply(reply.value());
}

}  // namespace

NetResult<json> read_json_reply(const HttpReply& reply) {
  if (reply.status == 401 || reply.status == 403) return NetError::Unauthorized;
  if (reply.status < 200 || reply.status > 299) return NetError::Failed;
  if (!reply.body || has_bom_or_nul(*reply.body)) return NetError::Malformed;
  json value = json::parse(*reply.body, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return NetError::Malformed;
  return value;
}

NetResult<RefreshedSession> refresh_session(SigninClient& client, const std::string& refresh_token) {
  ordered_json body;
  body["refreshToken"] = refresh_token;
  auto reply = exchange(client, "/api/auth/refresh", body);
  if (!reply.ok()) return reply.error();
  const json& value = reply.value();
  if (!is_string_member(value, "token") || !is_string_member(value, "refreshToken")) {
    return NetError::Malformed;
  }
  return RefreshedSession{value["token"].get<std::string>(), value["refreshToken"].get<std::string>()};
}

NetResult<std::string> mint_ticket(SigninClient& client, const std::string& access_token) {
  if (!can_be_header_value(access_token)) return NetError::Failed;
  ordered_json body;
  body["panel"] = "zolv-desktop";
  auto reply = exchange(client, "/api/sso/ticket", body, "Bearer " + access_token);
  if (!reply.ok()) return reply.error();
  const json& value = reply.value();
  if (!is_string_member(value, "ticket")) return NetError::Malformed;
  std::string ticket = value["ticket"].get<std::string>();
  if (ticket.size() < 16) return NetError::Malformed;
  return ticket;
}

NetResult<ClientSession> fetch_client_session(SigninClient& client, const std::string& ticket) {
  ordered_json body;
  body["ticket"] = ticket;
  auto reply = exchange(client, "/api/sso/client-session", body);
  if (!reply.ok()) return reply.error();
  const json& value = reply.value();
  if (!value.is_object() || !value.contains("user") || !is_string_member(value["user"], "id") ||
      value["user"]["id"].get_ref<const std::string&>().empty() ||
      !is_string_member(value, "token") || !is_string_member(value, "refreshToken")) {
    return NetError::Malformed;
  }
  return ClientSession{value["user"]["id"].get<std::string>(), value["token"].get<std::string>(),
                       value["refreshToken"].get<std::string>()};
}

void logout_session(SigninClient& client, const std::string& refresh_token) {
  ordered_json body;
  body["everywhere"] = true;
  body["refreshToken"] = refresh_token;
  (void)client.post("/api/auth/logout", body.dump(), std::nullopt, BodyReading::Skip);
}

}  // namespace signin

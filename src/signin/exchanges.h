#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "signin/net_error.h"
#include "signin/signin_client.h"

namespace signin {

// What the platform returns for a ticket.
struct ClientSession {
  std::string user_id;
  std::string token;
  std::string refresh_token;
};

// The fresh access token and the rotated refresh token.
struct RefreshedSession {
  std::string token;
  std::string refresh_token;
};

// Classifies a reply: 401/403 Unauthorized, any other status outside
// 200-299 Failed, a 2xx whose body is missing, late, too large or not one
// JSON text (white space around it allowed, nothing else) Malformed;
// otherwise the body as a JSON value of any type.
NetResult<nlohmann::json> read_json_reply(const HttpReply& reply);

// POST /api/auth/refresh. Malformed unless "token" and "refreshToken" are
// strings. Their contents are not checked.
NetResult<RefreshedSession> refresh_session(SigninClient& client, const std::string& refresh_token);

// POST /api/sso/ticket with the bearer `access_token`. An access token that
// holds a control character (other than tab) cannot be a header value: it is
// not sent and gives Failed. Malformed unless "ticket" is a string of at
// least 16 bytes.
NetResult<std::string> mint_ticket(SigninClient& client, const std::string& access_token);

// POST /api/sso/client-session. Malformed unless "user"."id" is a non-empty
// string and "token" and "refreshToken" are strings.
NetResult<ClientSession> fetch_client_session(SigninClient& client, const std::string& ticket);

// POST /api/auth/logout for every session of `refresh_token`; waits for the
// reply head (or a failure or time-out) and ignores the outcome.
void logout_session(SigninClient& client, const std::string& refresh_token);

}  // namespace signin

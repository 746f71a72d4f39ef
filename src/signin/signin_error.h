#pragma once

#include <string_view>

#include "signin/net_error.h"
#include "signin/outcome.h"

namespace signin {

// Why a worker or a sign-out failed, told as a fixed word; no system message
// is ever carried.
enum class SigninError {
  Busy,         // "busy"
  Refused,      // "refused"
  NoVault,      // "no-vault"
  BadToken,     // "bad-token"
  BadTicket,    // "bad-ticket"
  Unavailable,  // "unavailable"
  BadReply,     // "bad-reply"
};

std::string_view signin_error_word(SigninError error);

// Unauthorized → Refused, Failed → Unavailable, Malformed → BadReply.
SigninError from_net_error(NetError error);

// A value or a SigninError.
template <class T>
using SigninResult = Outcome<T, SigninError>;

}  // namespace signin

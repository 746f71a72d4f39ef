/*
 * Maps sign-in errors to fixed words and network errors to sign-in errors; a value outside either
 * enum leaves its switch and counts as unavailable.
 */
#include "signin/signin_error.h"

namespace signin {

std::string_view signin_error_word(SigninError error) {
  switch (error) {
    case SigninError::Busy: return "busy";
    case SigninError::Refused: return "refused";
    case SigninError::NoVault: return "no-vault";
    case SigninError::BadToken: return "bad-token";
    case SigninError::BadTicket: return "bad-ticket";
    case SigninError::Unavailable: return "unavailable";
    case SigninError::BadReply: return "bad-reply";
  }
  return "unavailable";
}

// Keeps only the distinction callers need: a refusal, no usable connection, or an answer that made
// no sense.
SigninError from_net_error(NetError error) {
  switch (error) {
    case NetError::Unauthorized: return SigninError::Refused;
    case NetError::Failed: return SigninError::Unavailable;
    case NetError::Malformed: return SigninError::BadReply;
  }
  return SigninError::Unavailable;
}

}  // namespace signin

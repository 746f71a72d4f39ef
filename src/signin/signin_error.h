#pragma once

#include <cassert>
#include <string_view>
#include <utility>
#include <variant>

#include "signin/net_error.h"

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
class [[nodiscard]] SigninResult {
 public:
  SigninResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
  SigninResult(SigninError error) : m_state(std::in_place_index<1>, error) {}

  bool ok() const { return m_state.index() == 0; }
  const T& value() const {
    assert(ok());
    return std::get<0>(m_state);
  }
  SigninError error() const {
    assert(!ok());
    return std::get<1>(m_state);
  }

 private:
  std::variant<T, SigninError> m_state;
};

}  // namespace signin

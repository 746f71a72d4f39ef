#pragma once

#include <cstdint>

#include "signin/outcome.h"

namespace signin {

// Why an exchange with the sign-on platform failed.
enum class NetError : uint8_t {
  Unauthorized = 0,  // status 401 or 403
  Failed = 1,        // not sent, not answered in time, or another failure status
  Malformed = 2,     // a 2xx reply whose body is late, not JSON, or lacks a member
};

// A value or a NetError.
template <class T>
using NetResult = Outcome<T, NetError>;

}  // namespace signin

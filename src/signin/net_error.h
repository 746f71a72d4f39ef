#pragma once

#include <cassert>
#include <cstdint>
#include <utility>
#include <variant>

namespace signin {

// Why an exchange with the sign-on platform failed.
enum class NetError : uint8_t {
  Unauthorized = 0,  // status 401 or 403
  Failed = 1,        // not sent, not answered in time, or another failure status
  Malformed = 2,     // a 2xx reply whose body is late, not JSON, or lacks a member
};

// A value or a NetError.
template <class T>
class [[nodiscard]] NetResult {
 public:
  NetResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
  NetResult(NetError error) : m_state(std::in_place_index<1>, error) {}

  bool ok() const { return m_state.index() == 0; }
  T& value() {
    assert(ok());
    return std::get<0>(m_state);
  }
  const T& value() const {
    assert(ok());
    return std::get<0>(m_state);
  }
  NetError error() const {
    assert(!ok());
    return std::get<1>(m_state);
  }

 private:
  std::variant<T, NetError> m_state;
};

}  // namespace signin

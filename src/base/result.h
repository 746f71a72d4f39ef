#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace base {

// The error half of a Result: a human-readable text, already converted from
// whatever library error caused it.
struct Error {
  std::string message;
};

inline Error err(std::string message) { return Error{std::move(message)}; }

// A value or an error text. Accessing the wrong half is a programming error
// (asserted), not a recoverable condition.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return m_state.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(m_state);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(m_state);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(m_state));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const {
    assert(!ok());
    return std::get<1>(m_state).message;
  }

 private:
  std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : m_error(std::move(error.message)), m_failed(true) {}

  bool ok() const { return !m_failed; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const {
    assert(m_failed);
    return m_error;
  }

 private:
  std::string m_error;
  bool m_failed = false;
};

}  // namespace base

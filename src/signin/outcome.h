#pragma once

#include <cassert>
#include <utility>
#include <variant>

namespace signin {

// A value of T or an error of the enumeration E: the result type of a step
// whose failures are a fixed set of reasons rather than messages. Reading the
// side that is not held is a broken invariant (asserted).
template <class T, class E>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
  Outcome(E error) : m_state(std::in_place_index<1>, error) {}

  bool ok() const { return m_state.index() == 0; }
  T& value() {
    assert(ok());
    return std::get<0>(m_state);
  }
  const T& value() const {
    assert(ok());
    return std::get<0>(m_state);
  }
  E error() const {
    assert(!ok());
    return std::get<1>(m_state);
  }

 private:
  std::variant<T, E> m_state;
};

}  // namespace signin

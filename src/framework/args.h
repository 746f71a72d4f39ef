#pragma once

// The argument reader of one command request. Arguments come either as a
// JSON value (normally an object keyed by argument name) or as a raw byte
// body (the page passed an ArrayBuffer or a typed array).
//
// get<T>(key) reads one argument. Supported T: std::string, bool, double,
// int64_t, uint64_t, nlohmann::json (any value), std::vector<uint8_t> (bytes:
// an array of numbers 0 to 255, or a typed array as JSON.stringify writes
// it, an object keyed "0" to "N-1"), and std::optional of each.
// A std::optional argument that is absent or JSON null is not given
// (nullopt). Every failure is the complete answer for the page:
//   invalid args `KEY` for command `NAME`: CAUSE
// where CAUSE is "command NAME missing required key KEY", "command NAME
// expected a value for key KEY but the IPC call used a bytes payload", or the
// JSON reader's description of a type or range mismatch.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace framework {

class Args {
 public:
  static Args from_json(std::string command, nlohmann::json value) {
    return Args(std::move(command), std::move(value), std::nullopt);
  }
  static Args from_bytes(std::string command, std::vector<uint8_t> body) {
    return Args(std::move(command), nullptr, std::move(body));
  }

  template <class T>
  base::Result<T> get(std::string_view key) const {
    if constexpr (is_optional<T>::value) {
      using V = typename T::value_type;
      const nlohmann::json* value = find(key);
      if (!value || value->is_null()) return T{};
      base::Result<V> read = convert<V>(key, *value);
      if (!read) return base::err(read.error());
      return T{std::move(read).value()};
    } else {
      if (m_bytes) return base::err(failure(key, bytes_cause(key)));
      const nlohmann::json* value = find(key);
      if (!value) return base::err(failure(key, missing_cause(key)));
      return convert<T>(key, *value);
    }
  }

  // The raw byte body, or nullptr when the arguments are JSON.
  const std::vector<uint8_t>* bytes() const { return m_bytes ? &*m_bytes : nullptr; }
  // The JSON arguments (null for a byte body).
  const nlohmann::json& json() const { return m_json; }
  const std::string& command() const { return m_command; }

 private:
  template <class T>
  struct is_optional : std::false_type {};
  template <class T>
  struct is_optional<std::optional<T>> : std::true_type {};

  Args(std::string command, nlohmann::json value, std::optional<std::vector<uint8_t>> bytes)
      : m_command(std::move(command)), m_json(std::move(value)), m_bytes(std::move(bytes)) {}

  const nlohmann::json* find(std::string_view key) const;
  std::string failure(std::string_view key, std::string_view cause) const;
  std::string missing_cause(std::string_view key) const;
  std::string bytes_cause(std::string_view key) const;

  // Converts one present value; defined for the supported types only.
  template <class T>
  base::Result<T> convert(std::string_view key, const nlohmann::json& value) const;

  std::string m_command;
  nlohmann::json m_json;
  std::optional<std::vector<uint8_t>> m_bytes;
};

template <>
base::Result<std::string> Args::convert(std::string_view, const nlohmann::json&) const;
template <>
base::Result<bool> Args::convert(std::string_view, const nlohmann::json&) const;
template <>
base::Result<double> Args::convert(std::string_view, const nlohmann::json&) const;
template <>
base::Result<int64_t> Args::convert(std::string_view, const nlohmann::json&) const;
template <>
base::Result<uint64_t> Args::convert(std::string_view, const nlohmann::json&) const;
template <>
base::Result<nlohmann::json> Args::convert(std::string_view, const nlohmann::json&) const;
template <>
base::Result<std::vector<uint8_t>> Args::convert(std::string_view, const nlohmann::json&) const;

}  // namespace framework

/*
 * Turns the JSON arguments of a command into C++ values and words each failure as the full answer
 * for the page. Args::get looks a key up with find() and passes the value to the convert()
 * specialisation for the wanted type. The conversions lean on nlohmann/json, but numbers and bytes
 * are checked first because the library would convert booleans, fractions and out-of-range values
 * silently. The helpers return only the cause, and failure() puts the key and command name around
 * it.
 */
#include "framework/args.h"

#include <cmath>
#include <limits>

namespace framework {

namespace {

// Runs nlohmann/json's own conversion, keeping its exception text as the
// cause, since that text is what pages are told about a wrong type.
template <class T>
base::Result<T> json_get(const nlohmann::json& value) {
  // get<T>() reports a wrong type by throwing. The exception ends here, so callers see only a
  // Result.
  try {
    return value.get<T>();
  } catch (const nlohmann::json::exception& error) {
    return base::err(error.what());
  }
}

// nlohmann/json turns a boolean into a number without complaint; a number
// argument given as a boolean is refused with the text that it gives for
// every other non-number.
std::optional<std::string> not_a_number(const nlohmann::json& value) {
  // Returns the complaint, or nullopt when the value is a number. The exception object is built
  // only for its text and is never thrown.
  if (value.is_number()) return std::nullopt;
  return nlohmann::json::type_error::create(
             302, std::string("type must be number, but is ") + value.type_name(), nullptr)
      .what();
}

// nlohmann/json converts a negative or fractional number to an integer type
// without complaint, so whole-number range is checked here, in its style.
std::optional<std::string> integer_mismatch(const nlohmann::json& value, bool is_unsigned) {
  // Returns nullopt when the value fits int64_t or, with is_unsigned, uint64_t. The conversions
  // rely on this having passed before they cast.
  if (auto mismatch = not_a_number(value)) return mismatch;
  // A whole number may arrive as a float: 5.0 is accepted as 5, while 5.5 is refused as
  // fractional.
  if (value.is_number_float()) {
    double number = value.get<double>();
    if (std::floor(number) != number) return "type must be an integer, but is a fractional number";
    if (is_unsigned && number < 0) return "type must be an unsigned integer, but is a negative number";
    // These are 2^64 and 2^63, one above the largest integer of each type. Both are exact as
    // doubles while the maxima themselves are not, hence the test with >=. The lower bound -2^63
    // is itself a valid int64_t, so only values below it are refused.
    double limit = is_unsigned ? 18446744073709551616.0 : 9223372036854775808.0;
    if (number >= limit || number < -9223372036854775808.0) return "number out of range";
    return std::nullopt;
  }
  // Integers are stored as signed or unsigned. A signed one may still be positive, so its value is
  // looked at as well: -1 is refused and 7 passes.
  if (is_unsigned && !value.is_number_unsigned() && value.get<int64_t>() < 0)
    return "type must be an unsigned integer, but is a negative number";
  // Only an unsigned value can exceed int64_t: 9223372036854775807 passes and 9223372036854775808
  // is out of range.
  if (!is_unsigned && value.is_number_unsigned() &&
      value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    return "number out of range";
  return std::nullopt;
}

std::optional<uint8_t> byte_of(const nlohmann::json& value) {
  // Stricter than the integer arguments: a float is refused here even when it is whole, so 7.0 is
  // not a byte.
  if (!value.is_number_integer()) return std::nullopt;
  if (value.is_number_unsigned()) {
    uint64_t number = value.get<uint64_t>();
    if (number > 255) return std::nullopt;
    return static_cast<uint8_t>(number);
  }
  int64_t number = value.get<int64_t>();
  if (number < 0 || number > 255) return std::nullopt;
  return static_cast<uint8_t>(number);
}

// The index a typed array's JSON key stands for: decimal digits without a
// leading zero.
std::optional<size_t> index_of(const std::string& key) {
  // The limit of ten digits keeps the sum below from overflowing a 64-bit size_t. "0" and "12"
  // pass, while "" and "012" do not.
  if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
  size_t index = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    index = index * 10 + static_cast<size_t>(c - '0');
  }
  return index;
}

// Accepts [7,9] and {"0":7,"1":9} as the same two bytes. An empty array or object gives an empty
// vector.
base::Result<std::vector<uint8_t>> bytes_of(const nlohmann::json& value) {
  const std::string kinds = "type must be an array of bytes (0 to 255) or a typed array";
  std::vector<uint8_t> bytes;
  if (value.is_array()) {
    bytes.reserve(value.size());
    for (const nlohmann::json& element : value) {
      auto byte = byte_of(element);
      // bytes.size() is the index of the failing element, since one byte has been stored for each
      // element before it.
      if (!byte) return base::err(kinds + ", but element " + std::to_string(bytes.size()) +
                                  " is " + element.dump());
      bytes.push_back(*byte);
    }
    return bytes;
  }
  if (!value.is_object()) return base::err(kinds + ", but is " + value.type_name());
  bytes.resize(value.size());
  std::vector<bool> seen(value.size());
  // Keys come in text order, "10" before "2", so each byte is placed by its index and not
  // appended. With N keys, all different and all below N, every slot is filled: {"0":7,"2":9} has
  // size 2 and is refused at the key "2".
  for (const auto& [key, element] : value.items()) {
    auto index = index_of(key);
    if (!index || *index >= bytes.size() || seen[*index])
      return base::err(kinds + ", but has the key " + nlohmann::json(key).dump());
    auto byte = byte_of(element);
    if (!byte) return base::err(kinds + ", but element " + key + " is " + element.dump());
    bytes[*index] = *byte;
    seen[*index] = true;
  }
  return bytes;
}

}  // namespace

const nlohmann::json* Args::find(std::string_view key) const {
  // A byte body leaves m_json null, so every lookup misses and an optional argument reads as not
  // given. The returned pointer points into m_json and is valid only as long as this Args.
  if (!m_json.is_object()) return nullptr;
  auto it = m_json.find(key);
  return it == m_json.end() ? nullptr : &*it;
}

std::string Args::failure(std::string_view key, std::string_view cause) const {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(m_command).append("`: ").append(cause);
  return text;
}

std::string Args::missing_cause(std::string_view key) const {
  std::string text = "command ";
  text.append(m_command).append(" missing required key ").append(key);
  return text;
}

std::string Args::bytes_cause(std::string_view key) const {
  std::string text = "command ";
  text.append(m_command)
      .append(" expected a value for key ")
      .append(key)
      .append(" but the IPC call used a bytes payload");
  return text;
}

template <>
base::Result<std::string> Args::convert(std::string_view key, const nlohmann::json& value) const {
  auto read = json_get<std::string>(value);
  if (!read) return base::err(failure(key, read.error()));
  return read;
}

template <>
base::Result<bool> Args::convert(std::string_view key, const nlohmann::json& value) const {
  auto read = json_get<bool>(value);
  if (!read) return base::err(failure(key, read.error()));
  return read;
}

template <>
base::Result<double> Args::convert(std::string_view key, const nlohmann::json& value) const {
  // Checked first because the library would read true as 1.0.
  if (auto mismatch = not_a_number(value)) return base::err(failure(key, *mismatch));
  auto read = json_get<double>(value);
  if (!read) return base::err(failure(key, read.error()));
  return read;
}

template <>
base::Result<int64_t> Args::convert(std::string_view key, const nlohmann::json& value) const {
  if (auto mismatch = integer_mismatch(value, false)) return base::err(failure(key, *mismatch));
  // The cast is defined only for values in range, which integer_mismatch has just ensured.
  if (value.is_number_float()) return static_cast<int64_t>(value.get<double>());
  auto read = json_get<int64_t>(value);
  if (!read) return base::err(failure(key, read.error()));
  return read;
}

template <>
base::Result<uint64_t> Args::convert(std::string_view key, const nlohmann::json& value) const {
  if (auto mismatch = integer_mismatch(value, true)) return base::err(failure(key, *mismatch));
  if (value.is_number_float()) return static_cast<uint64_t>(value.get<double>());
  auto read = json_get<uint64_t>(value);
  if (!read) return base::err(failure(key, read.error()));
  return read;
}

template <>
base::Result<nlohmann::json> Args::convert(std::string_view, const nlohmann::json& value) const {
  // Any value is taken as it is, JSON null included, so a required argument of this type fails
  // only when its key is absent or the body is bytes.
  return value;
}

template <>
base::Result<std::vector<uint8_t>> Args::convert(std::string_view key,
                                                 const nlohmann::json& value) const {
  auto read = bytes_of(value);
  if (!read) return base::err(failure(key, read.error()));
  return read;
}

}  // namespace framework

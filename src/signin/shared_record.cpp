#include "signin/shared_record.h"

#include <nlohmann/json.hpp>

#include "signin/clock.h"
#include "signin/strict_json.h"

namespace signin {
namespace {

bool is_user_id_char(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

bool is_valid_user_id(std::string_view user_id) {
  if (user_id.empty() || user_id.size() > 64) return false;
  for (unsigned char c : user_id) {
    if (!is_user_id_char(c)) return false;
  }
  return true;
}

bool is_valid_refresh_token(std::string_view token) {
  return token.size() >= 16 && token.size() <= 4096 && check_token_chars(token);
}

}  // namespace

bool check_token_chars(std::string_view text) {
  for (unsigned char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '+' || c == '-' || c == '.' || c == '/' || c == '=' || c == '_' || c == '~';
    if (!ok) return false;
  }
  return true;
}

std::optional<SharedRecord> SharedRecord::create(std::string_view user_id,
                                                 std::string_view refresh_token) {
  if (!is_valid_user_id(user_id) || !is_valid_refresh_token(refresh_token)) return std::nullopt;
  return SharedRecord{1, std::string(user_id), std::string(refresh_token), now_ms()};
}

std::string SharedRecord::to_json() const {
  nlohmann::ordered_json object;
  object["v"] = v;
  object["user_id"] = user_id;
  object["refresh_token"] = refresh_token;
  object["updated_at"] = updated_at;
  return object.dump();
}

namespace {

// Reads the record straight from the parser's events, so that duplicate keys
// (which a DOM would silently merge) and exact number types can be judged.
class RecordReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  enum Field { kVersion, kUserId, kRefreshToken, kUpdatedAt, kFieldCount, kOther };

  bool null() override { return scalar_of_wrong_type(); }
  bool boolean(bool) override { return scalar_of_wrong_type(); }
  bool number_float(number_float_t, const string_t&) override { return scalar_of_wrong_type(); }
  bool binary(binary_t&) override { return scalar_of_wrong_type(); }

  bool number_integer(number_integer_t value) override {
    if (skipping()) return true;
    switch (field()) {
      case kVersion: return false;  // negative
      case kUpdatedAt: return take(kUpdatedAt, [&] { m_record.updated_at = value; });
      case kOther: return true;
      default: return false;
    }
  }

  bool number_unsigned(number_unsigned_t value) override {
    if (skipping()) return true;
    switch (field()) {
      case kVersion:
        if (value > 255) return false;
        return take(kVersion, [&] { m_record.v = static_cast<uint8_t>(value); });
      case kUpdatedAt:
        if (value > static_cast<uint64_t>(INT64_MAX)) return false;
        return take(kUpdatedAt, [&] { m_record.updated_at = static_cast<int64_t>(value); });
      case kOther: return true;
      default: return false;
    }
  }

  bool string(string_t& value) override {
    if (skipping()) return true;
    switch (field()) {
      case kUserId: return take(kUserId, [&] { m_record.user_id = std::move(value); });
      case kRefreshToken:
        return take(kRefreshToken, [&] { m_record.refresh_token = std::move(value); });
      case kOther: return true;
      default: return false;
    }
  }

  bool start_object(std::size_t) override { return open(Shape::Object); }
  bool start_array(std::size_t) override { return open(Shape::Array); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    if (m_depth != 1) return true;
    m_key = kOther;
    if (name == "v") m_key = kVersion;
    else if (name == "user_id") m_key = kUserId;
    else if (name == "refresh_token") m_key = kRefreshToken;
    else if (name == "updated_at") m_key = kUpdatedAt;
    return m_key == kOther || !m_seen[m_key];
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

  std::optional<SharedRecord> result() const {
    if (!m_done || !m_seen[kVersion] || !m_seen[kUserId] || !m_seen[kRefreshToken]) {
      return std::nullopt;
    }
    return m_record;
  }

 private:
  enum class Shape { None, Object, Array };

  // Inside a value that is skipped (an extra member's nested value).
  bool skipping() const { return m_depth > 1; }

  // The field the next value at depth 1 belongs to.
  Field field() {
    if (m_depth == 0) return kFieldCount;  // a bare scalar: not a record
    if (m_shape == Shape::Object) return m_key;
    if (m_elements >= 4) return kFieldCount;
    return static_cast<Field>(m_elements);
  }

  template <class Store>
  bool take(Field f, Store store) {
    store();
    m_seen[f] = true;
    if (m_shape == Shape::Array) ++m_elements;
    return true;
  }

  bool scalar_of_wrong_type() {
    if (skipping()) return true;
    return field() == kOther;
  }

  bool open(Shape shape) {
    if (m_depth == 0) {
      m_shape = shape;
      m_depth = 1;
      return true;
    }
    if (m_depth == 1 && field() != kOther) return false;  // a record field holds a container
    ++m_depth;
    return true;
  }

  bool close() {
    --m_depth;
    if (m_depth == 0) {
      if (m_shape == Shape::Array && m_elements < 3) return false;
      m_done = true;
    }
    return true;
  }

  SharedRecord m_record{1, {}, {}, 0};
  Shape m_shape = Shape::None;
  int m_depth = 0;
  int m_elements = 0;
  Field m_key = kOther;
  bool m_seen[kFieldCount] = {false, false, false, false};
  bool m_done = false;
};

}  // namespace

std::optional<SharedRecord> parse_shared_record(std::string_view text) {
  if (has_bom_or_nul(text)) return std::nullopt;
  RecordReader reader;
  bool parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &reader,
                                          nlohmann::json::input_format_t::json, /*strict=*/true);
  if (!parsed) return std::nullopt;
  std::optional<SharedRecord> record = reader.result();
  if (!record || record->v != 1 || !is_valid_user_id(record->user_id) ||
      !is_valid_refresh_token(record->refresh_token)) {
    return std::nullopt;
  }
  return record;
}

}  // namespace signin

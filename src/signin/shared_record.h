#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace signin {

// True when every byte of `text` is a token character: A-Z, a-z, 0-9 or one
// of "+-./=_~". The empty text passes; lengths are not checked here.
bool check_token_chars(std::string_view text);

// The device's shared sign-in as stored in the vault. Every record handed
// out satisfies the rules checked by `create`.
struct SharedRecord {
  uint8_t v = 1;
  std::string user_id;
  std::string refresh_token;
  int64_t updated_at = 0;

  // A version-1 record stamped with now_ms, or nullopt when `user_id` is not
  // 1 to 64 bytes of A-Z a-z 0-9 "_" "-", or `refresh_token` is not 16 to
  // 4096 token characters.
  static std::optional<SharedRecord> create(std::string_view user_id, std::string_view refresh_token);

  // The compact JSON object {"v","user_id","refresh_token","updated_at"} in
  // that order: the whole secret of the vault item.
  std::string to_json() const;

  bool operator==(const SharedRecord&) const = default;
};

// Reads a vault secret into a record: an object (members in any order, other
// members skipped, "updated_at" optional) or an array of three or four
// elements, surrounded by JSON white space only. Duplicate record keys,
// wrong JSON types, out-of-range numbers, trailing text (a NUL byte
// included), a byte-order mark, or values that break the record's rules
// give nullopt.
std::optional<SharedRecord> parse_shared_record(std::string_view text);

}  // namespace signin

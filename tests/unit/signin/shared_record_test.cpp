// The shared record: its bounds, its JSON form and the rules for reading it.

#include <gtest/gtest.h>

#include <vector>

#include "signin/shared_record.h"

namespace signin {
namespace {

// Exactly 16 characters, the shortest refresh token accepted; one of 15 is refused below.
const std::string kToken16 = "abcdefghijklmnop";

// A user id has 1 to 64 characters out of letters, digits, _ and -; a token has 16 to 4096. The
// tokens with a space, % or comma are 17 characters long, so it is the character that fails them
// and not the length: the same shape with = passes.
TEST(SharedRecord, CreateEnforcesTheBounds) {
  struct Row {
    std::string user_id, refresh_token;
    bool accepted;
  } rows[] = {
      {std::string(64, 'u'), kToken16, true},
      {std::string(65, 'u'), kToken16, false},
      {"", kToken16, false},
      {"a.b", kToken16, false},
      {"a#b", kToken16, false},
      {"a b", kToken16, false},
      {"\xc3\xa9t\xc3\xa9", kToken16, false},
      {"Az09_-", kToken16, true},
      {"u", std::string(15, 't'), false},
      {"u", std::string(4096, 't'), true},
      {"u", std::string(4097, 't'), false},
      {"u", "abcdefgh ijklmnop", false},
      {"u", "abcdefgh%ijklmnop", false},
      {"u", "abcdefgh,ijklmnop", false},
      {"u", "abcdefgh=ijklmnop", true},
      {"u", "AZaz09+-./=_~xxxx", true},
  };
  for (const Row& row : rows) {
    auto record = SharedRecord::create(row.user_id, row.refresh_token);
    EXPECT_EQ(record.has_value(), row.accepted) << row.user_id << " / " << row.refresh_token;
    // A refusal is an empty optional, so the fields may be read only after this check.
    if (record) {
      EXPECT_EQ(record->v, 1);
      EXPECT_GT(record->updated_at, 0);
    }
  }
}

// Only the characters are looked at here: the empty string passes, though create() refuses a token
// of fewer than 16. The byte 0x7f comes right after ~, which is allowed.
TEST(SharedRecord, TokenCharactersRejectControlAndHighBytes) {
  EXPECT_TRUE(check_token_chars(""));
  // The length 3 keeps the NUL and the b behind it; without it that entry would be plain "a" and
  // pass the check.
  for (const std::string& bad : std::vector<std::string>{"a\nb", "a\tb", std::string("a\0b", 3), "\x7f", "\x80", "\xc3\xa9"}) {
    EXPECT_FALSE(check_token_chars(bad));
  }
}

TEST(SharedRecord, JsonIsCompactOrderedAndReadsBack) {
  auto record = SharedRecord::create("user_1", "tok.en/with=chars~");
  ASSERT_TRUE(record);
  // Replaces the time that create() filled in, so that the expected text is fixed; a negative
  // value also shows that the sign is written and read back.
  record->updated_at = -5;
  EXPECT_EQ(record->to_json(),
            R"({"v":1,"user_id":"user_1","refresh_token":"tok.en/with=chars~","updated_at":-5})");
  // Both sides are optionals, so a failed parse, being empty, differs from the record.
  EXPECT_EQ(parse_shared_record(record->to_json()), record);
}

TEST(SharedRecord, ReadingAcceptsTheStoredForms) {
  const SharedRecord expected{1, "u1", kToken16, 77};
  // A time that is left out reads as 0, in the object form and the array form alike.
  const SharedRecord no_time{1, "u1", kToken16, 0};
  struct Row {
    const char* name;
    std::string text;
    SharedRecord record;
  } rows[] = {
      {"any order", R"({"updated_at":77,"refresh_token":"abcdefghijklmnop","user_id":"u1","v":1})",
       expected},
      {"extra member", R"({"v":1,"comment":[1,{"v":2}],"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":77})",
       expected},
      {"extra key twice", R"({"x":1,"x":2,"v":1,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":77})",
       expected},
      {"no time stamp", R"({"v":1,"user_id":"u1","refresh_token":"abcdefghijklmnop"})", no_time},
      {"white space", " \n\t{ \"v\" : 1 , \"user_id\":\"u1\",\"refresh_token\":\"abcdefghijklmnop\",\"updated_at\":77}\r\n ",
       expected},
      {"escaped key", R"({"\u0076":1,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":77})",
       expected},
      {"array of three", R"([1,"u1","abcdefghijklmnop"])", no_time},
      {"array of four", R"([1,"u1","abcdefghijklmnop",77])", expected},
      {"negative time", R"([1,"u1","abcdefghijklmnop",-9223372036854775808])",
       SharedRecord{1, "u1", kToken16, INT64_MIN}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(parse_shared_record(row.text), row.record) << row.name;
  }
}

// Known keys are held to stricter rules than unknown ones: a repeat is refused even with the same
// value, and the version must be written as the integer 1, so 1.0 and 1e0 fail. The time may be
// absent but not null, and 9223372036854775808 is one more than an int64_t can hold.
TEST(SharedRecord, ReadingRejectsEverythingElse) {
  const char* token = "\"abcdefghijklmnop\"";
  auto object = [&](const std::string& members) { return "{" + members + "}"; };
  // All that a record needs except the version. With "v":1 in front it parses, so a row that
  // alters one thing is refused for that thing alone.
  std::string base = std::string("\"user_id\":\"u1\",\"refresh_token\":") + token;
  struct Row {
    const char* name;
    // A std::string and not a char pointer, since the last rows hold a NUL, which would end a C
    // string and leave a valid record.
    std::string text;
  } rows[] = {
      {"version 2", object("\"v\":2," + base)},
      {"version 0", object("\"v\":0," + base)},
      {"version 256", object("\"v\":256," + base)},
      {"version negative", object("\"v\":-1," + base)},
      {"version as string", object("\"v\":\"1\"," + base)},
      {"version with fraction", object("\"v\":1.0," + base)},
      {"version with exponent", object("\"v\":1e0," + base)},
      {"version twice", object("\"v\":1,\"v\":1," + base)},
      {"escaped version twice", object("\"v\":1,\"\\u0076\":1," + base)},
      {"user id twice", object("\"v\":1," + base + ",\"user_id\":\"u1\"")},
      {"no version", object(base)},
      {"no user id", object(std::string("\"v\":1,\"refresh_token\":") + token)},
      {"no refresh token", object("\"v\":1,\"user_id\":\"u1\"")},
      {"null time", object("\"v\":1," + base + ",\"updated_at\":null")},
      {"time too large", object("\"v\":1," + base + ",\"updated_at\":9223372036854775808")},
      {"time as float", object("\"v\":1," + base + ",\"updated_at\":1.5")},
      {"user id as number", object(std::string("\"v\":1,\"user_id\":5,\"refresh_token\":") + token)},
      {"user id as object", object(std::string("\"v\":1,\"user_id\":{},\"refresh_token\":") + token)},
      {"bad user id", object(std::string("\"v\":1,\"user_id\":\"u.1\",\"refresh_token\":") + token)},
      {"short refresh token", object("\"v\":1,\"user_id\":\"u1\",\"refresh_token\":\"short\"")},
      {"array of two", std::string("[1,\"u1\"]")},
      {"array of five", std::string("[1,\"u1\",") + token + ",7,8]"},
      {"array with wrong type", std::string("[\"1\",\"u1\",") + token + "]"},
      {"array with nested", std::string("[1,[\"u1\"],") + token + "]"},
      {"string", std::string(token)},
      {"number", std::string("1")},
      {"null", std::string("null")},
      {"true", std::string("true")},
      {"not json", std::string("v=1;user_id=u1")},
      {"empty", std::string("")},
      {"trailing text", object("\"v\":1," + base) + "x"},
      {"two values", object("\"v\":1," + base) + " {}"},
      {"unterminated", "{\"v\":1," + base},
      // The parser would skip a byte-order mark and stop at a NUL byte.
      {"byte-order mark", "\xEF\xBB\xBF" + object("\"v\":1," + base)},
      {"NUL and junk", object("\"v\":1," + base) + std::string("\0junk", 5)},
      {"lone NUL", object("\"v\":1," + base) + std::string(1, '\0')},
      {"NUL after space", object("\"v\":1," + base) + std::string(" \n\0", 3)},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(parse_shared_record(row.text), std::nullopt) << row.name << ": " << row.text;
  }
}

}  // namespace
}  // namespace signin

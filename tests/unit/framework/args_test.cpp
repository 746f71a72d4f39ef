#include "framework/args.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

const nlohmann::json kArgs = nlohmann::json::parse(R"({
  "text": "hello", "number": 5, "negative": -1, "fraction": 1.5, "whole_float": 3.0,
  "flag": true, "nothing": null, "huge": 18446744073709551615, "object": {"a": 1}
})");

std::string error_of(const base::Result<std::string>& r) { return r.ok() ? "<ok>" : r.error(); }

template <class T>
std::string outcome(const Args& args, const char* key) {
  auto read = args.get<T>(key);
  return read.ok() ? "ok" : read.error();
}

TEST(Args, RequiredArgumentErrorsCarryKeyCommandAndCause) {
  Args args = Args::from_json("tts_speak", kArgs);
  EXPECT_EQ(error_of(args.get<std::string>("missing")),
            "invalid args `missing` for command `tts_speak`: command tts_speak missing required "
            "key missing");
  // nlohmann/json's own text names the mismatch.
  EXPECT_EQ(error_of(args.get<std::string>("number")),
            "invalid args `number` for command `tts_speak`: [json.exception.type_error.302] type "
            "must be string, but is number");
  // A required argument given as null is a wrong type, not a missing key.
  EXPECT_EQ(error_of(args.get<std::string>("nothing")),
            "invalid args `nothing` for command `tts_speak`: [json.exception.type_error.302] type "
            "must be string, but is null");
}

TEST(Args, BytesBodyAnswersEveryRequiredKeyWithThePayloadCause) {
  Args args = Args::from_bytes("tovri_update_chunk", {1, 2, 3});
  EXPECT_EQ(error_of(args.get<std::string>("data")),
            "invalid args `data` for command `tovri_update_chunk`: command tovri_update_chunk "
            "expected a value for key data but the IPC call used a bytes payload");
  ASSERT_NE(args.bytes(), nullptr);
  EXPECT_EQ(*args.bytes(), (std::vector<uint8_t>{1, 2, 3}));
  auto optional = args.get<std::optional<std::string>>("lang");
  ASSERT_TRUE(optional.ok());
  EXPECT_FALSE(optional->has_value());
}

TEST(Args, OptionalArgumentAbsentOrNullIsNotGiven) {
  Args args = Args::from_json("c", kArgs);
  for (const char* key : {"missing", "nothing"}) {
    auto read = args.get<std::optional<double>>(key);
    ASSERT_TRUE(read.ok()) << key;
    EXPECT_FALSE(read->has_value()) << key;
  }
  auto given = args.get<std::optional<double>>("fraction");
  ASSERT_TRUE(given.ok());
  EXPECT_EQ(**given, 1.5);
  // A present optional argument of the wrong type is still an error.
  EXPECT_FALSE(args.get<std::optional<double>>("text").ok());
}

TEST(Args, NumbersAreCheckedWhereTheJsonReaderWouldConvertSilently) {
  Args args = Args::from_json("c", kArgs);
  struct Row {
    const char* key;
    std::string as_unsigned, as_signed, as_double;
  };
  const std::string ok = "ok";
  const std::string prefix_u = "invalid args `";
  const Row rows[] = {
      {"number", ok, ok, ok},
      {"whole_float", ok, ok, ok},
      {"negative", "type must be an unsigned integer, but is a negative number", ok, ok},
      {"fraction", "type must be an integer, but is a fractional number",
       "type must be an integer, but is a fractional number", ok},
      {"huge", ok, "number out of range", ok},
      {"flag", "type must be number, but is boolean", "type must be number, but is boolean",
       "type must be number, but is boolean"},
      {"text", "type must be number, but is string", "type must be number, but is string",
       "type must be number, but is string"},
  };
  auto matches = [](const std::string& got, const std::string& want) {
    return want == "ok" ? got == "ok" : got.find(want) != std::string::npos;
  };
  for (const Row& row : rows) {
    EXPECT_TRUE(matches(outcome<uint64_t>(args, row.key), row.as_unsigned))
        << row.key << ": " << outcome<uint64_t>(args, row.key);
    EXPECT_TRUE(matches(outcome<int64_t>(args, row.key), row.as_signed))
        << row.key << ": " << outcome<int64_t>(args, row.key);
    EXPECT_TRUE(matches(outcome<double>(args, row.key), row.as_double))
        << row.key << ": " << outcome<double>(args, row.key);
  }
  EXPECT_EQ(*args.get<uint64_t>("whole_float"), 3u);
  EXPECT_EQ(*args.get<uint64_t>("huge"), 18446744073709551615u);
}

TEST(Args, ArgumentsThatAreNoObjectHaveNoKeys) {
  for (const char* text : {"null", "[1,2]", "\"text\"", "7"}) {
    Args args = Args::from_json("c", nlohmann::json::parse(text));
    EXPECT_EQ(error_of(args.get<std::string>("k")),
              "invalid args `k` for command `c`: command c missing required key k")
        << text;
  }
}

TEST(Args, AnyValueReadsAsJson) {
  Args args = Args::from_json("c", kArgs);
  EXPECT_EQ(*args.get<nlohmann::json>("object"), nlohmann::json({{"a", 1}}));
  EXPECT_FALSE(args.get<nlohmann::json>("missing").ok());
}

}  // namespace
}  // namespace framework

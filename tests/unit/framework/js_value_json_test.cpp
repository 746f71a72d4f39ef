#include "framework/js_value_json.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/gobject_ptr.h"
#include "framework/json_nesting.h"

namespace framework {
namespace {

// Equal in type as well as value: nlohmann::json's == holds 1 and 1.0, or
// signed and unsigned zero, for the same. Iterative, for the deep rows.
bool same_json(const nlohmann::json& a, const nlohmann::json& b) {
  std::vector<std::pair<const nlohmann::json*, const nlohmann::json*>> todo = {{&a, &b}};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    if (x->type() != y->type() || x->size() != y->size()) return false;
    if (x->is_object()) {
      for (auto it = x->begin(), jt = y->begin(); it != x->end(); ++it, ++jt) {
        if (it.key() != jt.key()) return false;
        todo.emplace_back(&*it, &*jt);
      }
    } else if (x->is_array()) {
      for (std::size_t i = 0; i < x->size(); ++i) todo.emplace_back(&(*x)[i], &(*y)[i]);
    } else if (*x != *y) {
      return false;
    }
  }
  return true;
}

class JsValueJson : public ::testing::Test {
 protected:
  GObjectPtr<JSCValue> evaluate(const std::string& code) {
    GObjectPtr<JSCValue> value(jsc_context_evaluate(m_context.get(), code.c_str(), -1),
                               Adopt::Take);
    JSCException* exception = jsc_context_get_exception(m_context.get());
    EXPECT_EQ(exception, nullptr) << code << ": " << jsc_exception_get_message(exception);
    jsc_context_clear_exception(m_context.get());
    return value;
  }
  // The text as a JavaScript string literal.
  static std::string literal(const std::string& text) { return nlohmann::json(text).dump(); }

  GObjectPtr<JSCContext> m_context{jsc_context_new(), Adopt::Take};
};


// What the channel does with a request: JSON.parse in the page, the value
// read here, compared with the text path, nlohmann::json::parse of what
// JSON.stringify writes for the same value.
TEST_F(JsValueJson, ReadsWhatTheTextOfTheSameValueReads) {
  const char* texts[] = {
      // numbers at the edges of nlohmann's integer types and of plain digits
      "0", "-0", "7", "-1", "1.5", "1e-7", "5e-324", "1.7976931348623157e308",
      "9007199254740993",      // 2^53 + 1, rounded by the page
      "-9223372036854775808",  // -2^63, written -9223372036854776000: a float
      "-9223372036854774784",  // the next double above, written -9223372036854775000
      "18446744073709549568",  // the last double below 2^64, written 18446744073709550000
      "-9007199254740993", "100000000000000000000", "123456789012345678901",
      "18446744073709551616",  // 2^64, a float
      "999999999999999868928",  // the last double below 1e21: plain digits, a float
      "1e21", "-1e21", "1e400",  // the last is Infinity, written as null
      "[0.1, -0.0, 100, -100, 3.0]",
      // strings
      R"("")", R"("plain")", R"("\ud83d\ude00 and \ud834\udd1e")", R"("a\u0000b")",
      R"("\t\n\u001f\u007f \u2028\u2029 \" \\ / é ü 中")",
      // objects and arrays
      "{}", "[]", "[[]]", "[{}]", "[null, true, false]", "[[1, [2, [3, []]]], {}]",
      R"({"__proto__": {"x": 1}, "a": [1]})",
      R"({"b": 1, "a": {"c": [{}]}, "10": "ten", "9": "nine", "": "empty"})",
      R"({"a": 1, "a": 2})",
      R"({"cmd": "tovri_update_chunk", "args": {"data": "QUJD"}})",
      R"({"ключ": "\ud83d\ude00", "k\u00e9y": [1.25, -3]})",
      R"(["ASCII for more than a word, then é", "ASCII for more than a word\u0000"])",
  };
  for (const char* text : texts) {
    GObjectPtr<JSCValue> value = evaluate("JSON.parse(" + literal(text) + ")");
    GObjectPtr<JSCValue> written = evaluate("JSON.stringify(JSON.parse(" + literal(text) + "))");
    char* stringified = jsc_value_to_string(written.get());
    const nlohmann::json expected = nlohmann::json::parse(stringified);
    g_free(stringified);
    auto read = json_from_js_value(value.get());
    ASSERT_TRUE(read.ok()) << text << ": " << read.error();
    EXPECT_TRUE(same_json(*read, expected))
        << text << ": read " << read->dump() << ", text gives " << expected.dump();
  }
}

// Read up to the bound without taking stack, and refused past it, as the
// text path refuses it.
TEST_F(JsValueJson, NestingIsReadUpToTheBound) {
  auto arrays = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  auto objects = [](std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += R"({"a":)";
    return text + "1" + std::string(depth, '}');
  };
  for (const std::string& text : {arrays(kMaxJsonNesting), objects(kMaxJsonNesting)}) {
    GObjectPtr<JSCValue> value = evaluate("JSON.parse(" + literal(text) + ")");
    auto read = json_from_js_value(value.get());
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_TRUE(same_json(*read, nlohmann::json::parse(text)));
  }
  for (std::size_t depth : {kMaxJsonNesting + 1, std::size_t{50000}, std::size_t{100000}}) {
    for (const std::string& text : {arrays(depth), objects(depth)}) {
      GObjectPtr<JSCValue> value = evaluate("JSON.parse(" + literal(text) + ")");
      auto read = json_from_js_value(value.get());
      ASSERT_FALSE(read.ok()) << depth;
      EXPECT_EQ(read.error(), "value is nested too deeply") << depth;
    }
  }
  // A wide value is no deep one.
  GObjectPtr<JSCValue> wide = evaluate("Array.from({length: 100000}, () => [[]])");
  EXPECT_TRUE(json_from_js_value(wide.get()).ok());
}

TEST_F(JsValueJson, RefusesWhatJsonHasNoFormFor) {
  const char* codes[] = {
      "undefined",
      "(function () {})",
      "Symbol('s')",
      "({a: undefined})",
      "[1, [2, () => 3]]",
      "({a: {b: Symbol()}})",
  };
  for (const char* code : codes) {
    GObjectPtr<JSCValue> value = evaluate(code);
    EXPECT_FALSE(json_from_js_value(value.get()).ok()) << code;
  }
}

}  // namespace
}  // namespace framework

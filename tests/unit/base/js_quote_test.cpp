/*
 * Checks js_quote in two ways: against literals written out by hand, and by letting Node evaluate
 * its output and report the code points it sees. Both use the table in quote_cases(), so a new row
 * there is covered twice. The Node test adds mixed strings and takes its expected values from
 * code_points(), which decodes with ICU instead of js_quote. Without node only that test is
 * skipped.
 */
#include "base/js_quote.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unicode/utf8.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "node_eval.h"

namespace base {
namespace {

using namespace std::string_literals;

struct QuoteCase {
  const char* name;
  std::string text;
  std::string quoted;
};

const std::vector<QuoteCase>& quote_cases() {
  static const std::vector<QuoteCase> cases = {
      {"empty", "", R"("")"},
      {"panel address",
       "https://web.tovri.ir/app/merovane?standalone=1&sv=1.0.0.3",
       R"("https://web.tovri.ir/app/merovane?standalone=1&sv=1.0.0.3")"},
      {"nul", "\0"s, R"("\0")"},
      {"nul before letter", "\0a"s, R"("\0a")"},
      {"nul before digit", "\0"s "7", R"("\x007")"},
      {"nul before nul and digit", "\0\0"s "0", R"("\0\x000")"},
      {"tab lf cr", "\t\n\r", R"("\t\n\r")"},
      {"backslash", "\\", R"("\\")"},
      {"backslash before n", "\\n", R"("\\n")"},
      {"double quote", "\"", R"("\"")"},
      {"quote backslash lf", "a\"b\\c\nd", R"("a\"b\\c\nd")"},
      {"single quote kept", "it's", R"("it's")"},
      {"combining acute", "e\u0301", R"("e\u{301}")"},
      {"zwnj (Cf and Grapheme_Extend)", "\u200C", R"("\u{200c}")"},
      {"halfwidth voiced mark (Lm, Grapheme_Extend)", "\uFF9E", R"("\u{ff9e}")"},
      {"no-break space", "\u00A0", R"("\u{a0}")"},
      {"ideographic space", "\u3000", R"("\u{3000}")"},
      {"space kept", "a b", R"("a b")"},
      {"line separator", "\u2028", R"("\u{2028}")"},
      {"paragraph separator", "\u2029", R"("\u{2029}")"},
      {"other controls", "\x01\x1B\x7F\u0085", R"("\u{1}\u{1b}\u{7f}\u{85}")"},
      {"format characters", "\u200B\u200E\uFEFF", R"("\u{200b}\u{200e}\u{feff}")"},
      {"private use", "\uE000\U0010FFFD", R"("\u{e000}\u{10fffd}")"},
      {"unassigned", "\u0378\uFFFF\U0010FFFF", R"("\u{378}\u{ffff}\u{10ffff}")"},
      {"printable non-ascii kept", "\u00E9\u0633\u0644\u0627\u0645\u20AC\U0001F600",
       "\"\u00E9\u0633\u0644\u0627\u0645\u20AC\U0001F600\""},
      {"replacement character kept", "\uFFFD", "\"\uFFFD\""},
      {"spacing mark kept", "\u0915\u0903", "\"\u0915\u0903\""},
  };
  return cases;
}

TEST(JsQuote, WritesEachCharacterByTheFirstRuleThatApplies) {
  for (const auto& c : quote_cases()) EXPECT_EQ(js_quote(c.text), c.quoted) << c.name;
}

TEST(JsQuote, IllFormedUtf8BecomesReplacementCharacters) {
  // The literal is split because b is a hex digit and would be read as part of \xFF.
  EXPECT_EQ(js_quote("a\xFF" "b"), "\"a\uFFFDb\"");
  // A0 cannot follow ED, so each of the three bytes is replaced on its own, while F0 9F 98 begins
  // a possible sequence and is replaced as one.
  EXPECT_EQ(js_quote("\xED\xA0\x80"), "\"\uFFFD\uFFFD\uFFFD\"");  // an encoded surrogate
  EXPECT_EQ(js_quote("\xF0\x9F\x98"), "\"\uFFFD\"");             // a truncated sequence
  // The quote ends the truncated sequence but is not part of it, so it must still appear, escaped.
  EXPECT_EQ(js_quote("\xF0\x9F\x98\"\\"), "\"\uFFFD\\\"\\\\\"");
}

// The code points of `text`, with U+FFFD for each ill-formed subsequence, as a
// JavaScript reader of js_quote's output should see them.
std::vector<uint32_t> code_points(std::string_view text) {
  std::vector<uint32_t> points;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  // U8_NEXT moves i past what it reads and sets c negative for an ill-formed subsequence.
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    points.push_back(c < 0 ? 0xFFFD : static_cast<uint32_t>(c));
  }
  return points;
}

// Every literal is evaluated twice, once in sloppy and once in strict code,
// because a legacy octal escape reads differently in the first and fails in
// the second.
TEST(JsQuote, NodeReadsBackTheSameCodePoints) {
  if (!test_support::node_available()) GTEST_SKIP() << "node is not installed";

  std::vector<std::string> texts;
  for (const auto& c : quote_cases()) texts.push_back(c.text);
  // NULs before 1 and 9, then two in a row; strict code refuses \0 before 9 as well as before an
  // octal digit.
  texts.push_back("\0"s "1\0"s "9\0"s "\0"s "x");
  texts.push_back("mixed: \"q\" 'q' \\ \t\r\n \u0301\u00A0\u2028\u2029\U0001F600 \0"s "0 end");
  texts.push_back("broken \xFF\xE2\x82 bytes");

  // The comma after the last element adds none in JavaScript, so both arrays keep the length of
  // texts.
  std::string script = "const sloppy = [\n";
  for (const auto& text : texts) script += js_quote(text) + ",\n";
  script += "];\nconst strict = (function () { 'use strict'; return [\n";
  for (const auto& text : texts) script += js_quote(text) + ",\n";
  // Array.from walks a string by code point, so U+1F600 comes back as 128512 and not as two
  // surrogates.
  script +=
      "]; })();\n"
      "const points = (list) => list.map((s) => Array.from(s, (c) => c.codePointAt(0)));\n"
      "process.stdout.write(JSON.stringify({sloppy: points(sloppy), strict: points(strict)}));\n";

  // The process id keeps test processes that run at the same time apart.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("js_quote_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "literals.js";
  // The temporary stream is closed at the end of this statement, so the script is complete before
  // node reads it.
  std::ofstream(path, std::ios::binary) << script;
  const std::string output = test_support::run_node(path);
  // Removed before the assertions, since a failed ASSERT leaves the test at once.
  std::filesystem::remove_all(dir);

  // With exceptions off, bad output becomes a discarded value and the message can show what node
  // printed.
  const auto read_back = nlohmann::json::parse(output, nullptr, false);
  ASSERT_FALSE(read_back.is_discarded()) << "node printed: " << output;
  for (const char* mode : {"sloppy", "strict"}) {
    ASSERT_EQ(read_back[mode].size(), texts.size()) << mode;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(read_back[mode][i].get<std::vector<uint32_t>>(), code_points(texts[i]))
          << mode << ": " << js_quote(texts[i]);
    }
  }
}

}  // namespace
}  // namespace base

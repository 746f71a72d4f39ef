#include "shell/tts_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace shell {
namespace {

using Argv = std::vector<std::string>;

std::string repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(SpokenText, CutsAt400ScalarValues) {
  const std::string persian = repeat("\u0633", 500);  // two bytes each
  EXPECT_EQ(spoken_text(persian), repeat("\u0633", 400));

  // A character outside the BMP counts once, as a scalar value, not as two
  // UTF-16 units: the 400th character is kept whole.
  const std::string astral = repeat("a", 399) + "\U0001F600" + "b";
  EXPECT_EQ(spoken_text(astral), repeat("a", 399) + "\U0001F600");

  const std::string exact = repeat("\u06CC", 400);
  EXPECT_EQ(spoken_text(exact), exact);
  EXPECT_EQ(spoken_text("short"), "short");
}

TEST(IsBlank, UnicodeWhiteSpaceOnly) {
  const struct {
    const char* text;
    bool blank;
  } cases[] = {
      {"", true},
      {" \t\r\n", true},
      {"\u3000\u3000", true},          // ideographic space
      {"\u00A0\u2028\u0085", true},    // no-break space, line separator, next line
      {"  a  ", false},
      {"\u200B", false},               // zero width space is no White_Space
      {"\u200C", false},               // nor is the zero width non-joiner of Persian text
  };
  for (const auto& c : cases) EXPECT_EQ(is_blank(c.text), c.blank) << c.text;
}

TEST(SpeechRateOption, ThirtyTwoBitArithmetic) {
  const struct {
    std::optional<float> rate;
    int32_t option;
  } cases[] = {
      {std::nullopt, 0},
      {1.0f, 0},
      {0.5f, -50},
      {1.5f, 50},
      {1.25f, 25},
      {0.1f, -90},
      {0.0f, -90},
      {-3.0f, -90},
      {0.05f, -90},
      {2.0f, 100},
      {2.5f, 100},
      {1000.0f, 100},
      {1.125f, 13},    // 12.5 rounds away from zero
      {0.875f, -13},   // -12.5 likewise
      {0.995f, 0},     // -0.4999995 in float
      {1.005f, 0},     // 0.49999952 in float
      {0.3f, -70},
      {1.999f, 100},   // 99.9 rounds up
      {std::numeric_limits<float>::infinity(), 100},
      {-std::numeric_limits<float>::infinity(), -90},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(speech_rate_option(c.rate), c.option) << (c.rate ? std::to_string(*c.rate) : "absent");
  }
}

TEST(LanguagePiece, UpToTheFirstDashOrUnderscore) {
  const struct {
    const char* lang;
    const char* piece;
  } cases[] = {
      {"fa-IR", "fa"}, {"en_US", "en"}, {"de", "de"},      {"", ""},
      {"-x", ""},      {"_x", ""},      {"zh_Hant-TW", "zh"}, {"sr-Latn_RS", "sr"},
      {" FA.utf8", " FA.utf8"},  // neither trimmed nor lower-cased
  };
  for (const auto& c : cases) EXPECT_EQ(language_piece(c.lang), c.piece) << c.lang;
}

TEST(LanguagePiece, NulAfterTheCutIsDropped) {
  const std::string lang("fa-\0x", 5);
  EXPECT_EQ(language_piece(lang), "fa");
  const std::string early("f\0a", 3);
  EXPECT_EQ(language_piece(early), early);
}

TEST(SpeechArgv, ProbeAndStop) {
  EXPECT_EQ(probe_argv(), (Argv{"which", "spd-say"}));
  EXPECT_EQ(stop_speech_argv(), (Argv{"spd-say", "-C"}));
}

TEST(SpeechArgv, SpeakCall) {
  const struct {
    const char* name;
    std::string text;
    std::optional<std::string_view> lang;
    std::optional<float> rate;
    Argv argv;
  } cases[] = {
      {"defaults", "salam", std::nullopt, std::nullopt, {"spd-say", "-r", "0", "--", "salam"}},
      {"language and rate", "salam", "fa-IR", 1.5f, {"spd-say", "-r", "50", "-l", "fa", "--", "salam"}},
      {"negative rate", "x", std::nullopt, 0.1f, {"spd-say", "-r", "-90", "--", "x"}},
      {"empty language stays an argument", "x", "", std::nullopt, {"spd-say", "-r", "0", "-l", "", "--", "x"}},
      {"language that begins with a dash", "x", "-x", std::nullopt, {"spd-say", "-r", "0", "-l", "", "--", "x"}},
      {"a text that looks like an option", "-C now", "en", 1.0f, {"spd-say", "-r", "0", "-l", "en", "--", "-C now"}},
      {"blanks around words are kept", "  two words \n", std::nullopt, std::nullopt,
       {"spd-say", "-r", "0", "--", "  two words \n"}},
  };
  for (const auto& c : cases) {
    const std::optional<Argv> argv = speak_argv(c.text, c.lang, c.rate);
    ASSERT_TRUE(argv) << c.name;
    EXPECT_EQ(*argv, c.argv) << c.name;
  }
}

TEST(SpeechArgv, LongTextIsCutBeforeItIsPassed) {
  const std::optional<Argv> argv = speak_argv(repeat("\u0645", 500), "fa", 1.0f);
  ASSERT_TRUE(argv);
  EXPECT_EQ(argv->back(), repeat("\u0645", 400));
}

TEST(SpeechArgv, NothingToRunForABlankText) {
  for (const std::string& text :
       {std::string(), std::string(" \t\n"), std::string("\u3000 \u3000"),
        // Blank within the first 400 characters: the words after the cut are
        // never spoken, so nothing runs.
        repeat(" ", 400) + "words"}) {
    EXPECT_FALSE(speak_argv(text, "fa", 1.0f)) << '"' << text << '"';
  }
}

TEST(SpeechArgv, NulIsPassedOnForTheSpawnToRefuse) {
  const std::string text("a\0b", 3);
  const std::optional<Argv> argv = speak_argv(text, std::nullopt, std::nullopt);
  ASSERT_TRUE(argv);
  EXPECT_EQ(argv->back(), text);
}

}  // namespace
}  // namespace shell

// The speech commands against a fake spd-say that records its calls. The
// availability cache belongs to the process, so the one test that reads it
// runs its steps in order.
#include "shell/speech_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace shell {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::vector<std::string>>;

class SpeechCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "speech-commands-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    m_bin = m_root / "bin";
    fs::create_directories(m_bin);
    m_log = m_root / "spd-say.log";
    m_old_path = std::getenv("PATH");
    ::setenv("PATH", (m_bin.string() + ":/usr/bin:/bin").c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", m_old_path.c_str(), 1);
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }

  // Each argument ends with a 0x1f and each call with a 0x1e, so texts may
  // hold line breaks.
  void install_fake_spd_say() {
    const fs::path program = m_bin / "spd-say";
    std::ofstream(program) << "#!/bin/sh\n{ for a; do printf '%s\\037' \"$a\"; done; printf '\\036'; } >> '"
                           << m_log.string() << "'\n";
    ::chmod(program.c_str(), 0755);
  }

  Calls calls() const {
    std::ifstream in(m_log);
    Calls all;
    for (std::string line; std::getline(in, line, '\x1e');) {
      std::vector<std::string> args;
      std::string arg;
      for (char c : line) {
        if (c == '\x1f') {
          args.push_back(arg);
          arg.clear();
        } else {
          arg.push_back(c);
        }
      }
      all.push_back(args);
    }
    return all;
  }

  // The speaking process is not waited for; give it time to record.
  Calls wait_for_calls(std::size_t count) const {
    Calls seen = calls();
    for (int i = 0; i < 500 && seen.size() < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      seen = calls();
    }
    return seen;
  }

  fs::path m_root;
  fs::path m_bin;
  fs::path m_log;
  std::string m_old_path;
};

TEST_F(SpeechCommands, AvailabilityIsProbedOnceButSpeakingProbesEachTime) {
  EXPECT_FALSE(find_spd_say().has_value());
  EXPECT_FALSE(tts_available());
  auto missing = tts_speak("   ", std::nullopt, std::nullopt);  // also for a blank text
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "no tts backend");
  tts_stop();

  install_fake_spd_say();
  EXPECT_EQ(find_spd_say(), "spd-say");
  EXPECT_FALSE(tts_available());  // kept from the first probe
  ASSERT_TRUE(tts_speak("salam", std::nullopt, std::nullopt).ok());
  EXPECT_EQ(wait_for_calls(2), (Calls{{"-C"}, {"-r", "0", "--", "salam"}}));
}

struct SpeakCase {
  const char* name;
  std::string text;
  std::optional<std::string> lang;
  std::optional<float> rate;
  std::vector<std::string> speaker;  // the speaking call's arguments
};

TEST_F(SpeechCommands, StopsThenSpeaksWithRateLanguageAndDelimiter) {
  install_fake_spd_say();
  const SpeakCase cases[] = {
      {"a text that looks like an option", "-r 100 --help", "fa-IR", 1.25f,
       {"-r", "25", "-l", "fa", "--", "-r 100 --help"}},
      {"blanks kept around words", "  two words \n", "en_US", 0.875f,
       {"-r", "-13", "-l", "en", "--", "  two words \n"}},
      {"an empty language piece stays an argument", "x", "-x", 2.5f,
       {"-r", "100", "-l", "", "--", "x"}},
  };
  for (const SpeakCase& row : cases) {
    fs::remove(m_log);
    std::optional<std::string_view> lang;
    if (row.lang) lang = *row.lang;
    ASSERT_TRUE(tts_speak(row.text, lang, row.rate).ok()) << row.name;
    EXPECT_EQ(wait_for_calls(2), (Calls{{"-C"}, row.speaker})) << row.name;
  }
}

TEST_F(SpeechCommands, BlankTextRunsNothing) {
  install_fake_spd_say();
  ASSERT_TRUE(tts_speak(" \t\n\u3000", "fa", 1.0f).ok());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(calls().empty());
}

TEST_F(SpeechCommands, ANulCannotReachTheSpeaker) {
  install_fake_spd_say();
  auto spoken = tts_speak(std::string("a\0b", 3), std::nullopt, std::nullopt);
  ASSERT_FALSE(spoken.ok());
  EXPECT_FALSE(spoken.error().empty());
  EXPECT_EQ(calls(), (Calls{{"-C"}}));  // the stop ran, the speaker did not

  // After the cut of the language piece a NUL does no harm.
  fs::remove(m_log);
  ASSERT_TRUE(tts_speak("b", std::string_view("de-\0", 4), std::nullopt).ok());
  EXPECT_EQ(wait_for_calls(2), (Calls{{"-C"}, {"-r", "0", "-l", "de", "--", "b"}}));
}

TEST_F(SpeechCommands, StopCallsTheSpeakerOnlyWhenThere) {
  tts_stop();
  install_fake_spd_say();
  EXPECT_TRUE(calls().empty());
  tts_stop();
  EXPECT_EQ(calls(), (Calls{{"-C"}}));
}

TEST_F(SpeechCommands, LongTextsAreCutByCharacters) {
  install_fake_spd_say();
  std::string persian;
  for (int i = 0; i < 500; ++i) persian += "\u0634";  // two bytes each
  ASSERT_TRUE(tts_speak(persian, std::nullopt, std::nullopt).ok());
  const Calls seen = wait_for_calls(2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].back(), persian.substr(0, 800));
}

}  // namespace
}  // namespace shell

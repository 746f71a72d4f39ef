/*
 * Checks two layers of command dispatch: the lookup from a command name to its Command value, and
 * invoke_handler, which takes a whole request and may answer it. The lookup tests share one table
 * of known names and derive altered names from it. The handler tests go through a fixture that
 * builds an Invoke around a bare AppCore and WindowCore, runs the handler and hands back its bool
 * together with the captured reply text. An unknown name must come back not taken and unanswered,
 * while a known one with bad arguments is taken and answered with a failure.
 */
#include "shell/invoke_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "framework/app_core.h"
#include "framework/invoke.h"

namespace shell {
namespace {

// Two tests walk this table, so a new command is covered by both once it has a row here. The names
// are spelled out instead of taken from the lookup, so two swapped entries there make a test fail.
const std::pair<const char*, Command> kCommands[] = {
    {"tts_available", Command::TtsAvailable},
    {"tts_speak", Command::TtsSpeak},
    {"tts_stop", Command::TtsStop},
    {"tovri_app_ready", Command::TovriAppReady},
    {"tovri_gate_open", Command::TovriGateOpen},
    {"tovri_gate_show", Command::TovriGateShow},
    {"tovri_open_app_window", Command::TovriOpenAppWindow},
    {"tovri_update_begin", Command::TovriUpdateBegin},
    {"tovri_update_chunk", Command::TovriUpdateChunk},
    {"tovri_update_install", Command::TovriUpdateInstall},
    {"tovri_signin_state", Command::TovriSigninState},
    {"tovri_window_ctl", Command::TovriWindowCtl},
    {"tovri_open_window", Command::TovriOpenWindow},
    {"tovri_signin_mint", Command::TovriSigninMint},
    {"tovri_signin_share", Command::TovriSigninShare},
    {"tovri_signin_forget", Command::TovriSigninForget},
    {"tovri_signin_forget_here", Command::TovriSigninForgetHere},
};

TEST(CommandByName, KnowsEachOfTheSeventeenNames) {
  for (const auto& [name, command] : kCommands) {
    SCOPED_TRACE(name);
    EXPECT_EQ(command_by_name(name), command);
  }
}

TEST(CommandByName, RefusesNearMisses) {
  const char* misses[] = {
      "",
      "TTS_STOP",                    // letter case
      "tovri_Gate_open",
      "tovri_gate_open ",            // trailing blank
      " tovri_gate_open",
      "tovri_gate_ope",              // missing last letter
      "tovri_signin_forget_her",
      "tovri_signin_forget_heree",
      "zolv_devtools",               // in the permission set, but no handler
      "zolv_private_window",
      "zolv_set_options",
      "window.show",                 // a built-in command
  };
  for (const char* name : misses) {
    SCOPED_TRACE(name);
    EXPECT_EQ(command_by_name(name), std::nullopt);
  }
  // The explicit length of 9 takes in the NUL after the eight characters of tts_stop. Built from
  // the plain literal, the view would end before the NUL and the name would be a known one.
  EXPECT_EQ(command_by_name(std::string_view("tts_stop\0", 9)), std::nullopt);
}

// The lookup picks a candidate by length and one byte, so every other byte
// has to be compared too: a name that differs from a known one in any single
// byte is unknown.
TEST(CommandByName, EveryByteOfAKnownNameCounts) {
  for (const auto& [name, command] : kCommands) {
    const std::string known = name;
    // For tts_stop this makes 8 positions times 9 replacements, less the 7 that equal the byte
    // already there, so 65 altered names.
    for (std::size_t at = 0; at < known.size(); ++at) {
      for (char replacement : {'_', 'x', 'e', 'o', 's', 'i', 'n', 't', 'r'}) {
        std::string changed = known;
        // Writing the same byte back would leave the known name, for which nullopt is the wrong
        // expectation.
        if (changed[at] == replacement) continue;
        changed[at] = replacement;
        SCOPED_TRACE(changed);
        EXPECT_EQ(command_by_name(changed), std::nullopt);
      }
    }
  }
}

// The handler with a request as the framework builds it, the reply captured.
// Only paths that end before any window or process is touched run here.
class Handler : public ::testing::Test {
 protected:
  // The queue has to be in the core before the window is made, because the WindowCore constructor
  // is handed m_core->gui at that moment.
  Handler() : m_core(std::make_shared<framework::AppCore>()) {
    m_core->gui = framework::GuiQueue::create();
    m_window = std::make_shared<framework::WindowCore>("main", m_core->gui, m_core);
  }

  struct Outcome {
    bool taken;
    std::string reply;  // "<none>" when nothing was answered
  };

  Outcome send(const std::string& command, framework::Args args) {
    std::string reply = "<none>";
    auto sink = std::make_shared<framework::ReplySink>([&](std::string text) { reply = text; });
    framework::Invoke invoke(command, std::move(args), framework::Window(m_window),
                             framework::Application(m_core), sink);
    const bool taken = invoke_handler(invoke);
    return {taken, reply};
  }
  Outcome send(const std::string& command, nlohmann::json args) {
    return send(command, framework::Args::from_json(command, std::move(args)));
  }

  // Goes through the JSON library so that quoting and key order match a dumped object. Its default
  // object sorts the keys: "bad address" becomes {"error":"bad address","ok":false}.
  static std::string failure(const std::string& text) {
    return nlohmann::json{{"ok", false}, {"error", text}}.dump();
  }

  std::shared_ptr<framework::AppCore> m_core;
  std::shared_ptr<framework::WindowCore> m_window;
};

TEST_F(Handler, LeavesAnUnknownNameUnanswered) {
  for (const char* name : {"zolv_private_window", "tovri_gate_opeN", "window.show"}) {
    SCOPED_TRACE(name);
    const Outcome outcome = send(name, nlohmann::json::object());
    EXPECT_FALSE(outcome.taken);
    EXPECT_EQ(outcome.reply, "<none>");
  }
}

// A refusal still counts as taken: the handler returns true and the reply carries the error, so a
// caller must not read true as success.
TEST_F(Handler, OpenAppWindowAnswersArgumentAndAddressFailures) {
  const std::string command = "tovri_open_app_window";
  const std::string missing = "invalid args `url` for command `tovri_open_app_window`: "
                              "command tovri_open_app_window missing required key url";
  const std::string bytes = "invalid args `url` for command `tovri_open_app_window`: "
                            "command tovri_open_app_window expected a value for key url but the "
                            "IPC call used a bytes payload";
  struct Row {
    const char* name;
    framework::Args args;
    std::string reply;
  };
  const Row rows[] = {
      {"no url", framework::Args::from_json(command, nlohmann::json::object()), failure(missing)},
      {"a byte body", framework::Args::from_bytes(command, {1, 2}), failure(bytes)},
      {"not a URL", framework::Args::from_json(command, {{"url", "no address"}}),
       failure("bad address")},
      {"http on the panel host",
       framework::Args::from_json(command, {{"url", "http://web.tovri.ir/app"}}),
       failure("foreign host refused")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome outcome = send(command, row.args);
    EXPECT_TRUE(outcome.taken);
    EXPECT_EQ(outcome.reply, row.reply);
  }
  // The wording after the prefix describes the type mismatch and is left open. Just the prefix is
  // looked for, and the whole reply is printed on failure.
  const Outcome wrong_type = send(command, nlohmann::json{{"url", 7}});
  EXPECT_TRUE(wrong_type.taken);
  EXPECT_NE(wrong_type.reply.find("invalid args `url` for command `tovri_open_app_window`: "),
            std::string::npos)
      << wrong_type.reply;
}

}  // namespace
}  // namespace shell

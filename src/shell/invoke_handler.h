#pragma once

// The application's command handler: the one entry for every admitted page
// command that is not one of the framework's built-in ones.

#include <optional>
#include <string_view>

namespace framework {
class Invoke;
}

namespace shell {

// The seventeen commands the handler recognises.
enum class Command {
  TtsAvailable,
  TtsSpeak,
  TtsStop,
  TovriAppReady,
  TovriGateOpen,
  TovriGateShow,
  TovriOpenAppWindow,
  TovriUpdateBegin,
  TovriUpdateChunk,
  TovriUpdateInstall,
  TovriSigninState,
  TovriWindowCtl,
  TovriOpenWindow,
  TovriSigninMint,
  TovriSigninShare,
  TovriSigninForget,
  TovriSigninForgetHere,
};

// The command named exactly `name` (byte for byte, in full); nullopt for
// every other name. Costs a branch on the length and one comparison.
std::optional<Command> command_by_name(std::string_view name);

// Takes the request and answers it (inline commands on the GUI thread before
// returning; async ones from a task on the async runtime, reading their
// arguments there) and returns true; returns false without answering for a
// name it does not know, so the framework answers "Command NAME not found".
bool invoke_handler(framework::Invoke& invoke);

}  // namespace shell

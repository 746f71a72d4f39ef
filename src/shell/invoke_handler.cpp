#include "shell/invoke_handler.h"

#include <string>

#include "framework/invoke.h"
#include "shell/gate_commands.h"
#include "shell/open_app_window.h"
#include "shell/panel_windows.h"
#include "shell/setup_app.h"
#include "shell/signin_commands.h"
#include "shell/speech_commands.h"
#include "shell/update_commands.h"
#include "shell/window_ctl.h"

namespace shell {

namespace {

std::optional<Command> exactly(std::string_view name, std::string_view known, Command command) {
  if (name == known) return command;
  return std::nullopt;
}

// Moves the request into a task on the async runtime, which reads the
// arguments, runs `body` and answers.
bool run_async(framework::Invoke& invoke, void (*body)(framework::Invoke&)) {
  framework::WorkerPool& runtime = invoke.app().runtime();
  runtime.spawn([task = std::move(invoke), body]() mutable { body(task); });
  return true;
}

bool answer(framework::Invoke& invoke, const base::Result<nlohmann::json>& result) {
  invoke.respond(result);
  return true;
}

// Answers the argument error when `read` failed; true when it did.
template <class T>
bool rejected(framework::Invoke& invoke, const base::Result<T>& read) {
  if (read) return false;
  invoke.reject(read.error());
  return true;
}

bool open_app_window(framework::Invoke& invoke) {
  base::Result<std::string> url = invoke.arg<std::string>("url");
  if (rejected(invoke, url)) return true;
  return answer(invoke, tovri_open_app_window(*url));
}

// The update commands with the application's registered slot.
bool update_command(framework::Invoke& invoke,
                    base::Result<nlohmann::json> (*body)(const framework::Invoke&, UpdateSlot&)) {
  base::Result<UpdateSlot*> slot = update_slot(invoke.app());
  if (!slot) return answer(invoke, base::err(slot.error()));
  return answer(invoke, body(invoke, **slot));
}

void window_ctl_task(framework::Invoke& invoke) { invoke.respond(tovri_window_ctl(invoke)); }
void open_window_task(framework::Invoke& invoke) { invoke.respond(tovri_open_window(invoke)); }

}  // namespace

std::optional<Command> command_by_name(std::string_view name) {
  // Names of one length differ at a fixed byte, so after the length one
  // byte picks the only candidate.
  switch (name.size()) {
    case 8: return exactly(name, "tts_stop", Command::TtsStop);
    case 9: return exactly(name, "tts_speak", Command::TtsSpeak);
    case 13: return exactly(name, "tts_available", Command::TtsAvailable);
    case 15:
      switch (name[11]) {
        case 'e': return exactly(name, "tovri_app_ready", Command::TovriAppReady);
        case 'o': return exactly(name, "tovri_gate_open", Command::TovriGateOpen);
        case 's': return exactly(name, "tovri_gate_show", Command::TovriGateShow);
      }
      return std::nullopt;
    case 16: return exactly(name, "tovri_window_ctl", Command::TovriWindowCtl);
    case 17:
      switch (name[6]) {
        case 'o': return exactly(name, "tovri_open_window", Command::TovriOpenWindow);
        case 's': return exactly(name, "tovri_signin_mint", Command::TovriSigninMint);
      }
      return std::nullopt;
    case 18:
      switch (name[16]) {
        case 'i': return exactly(name, "tovri_update_begin", Command::TovriUpdateBegin);
        case 'n': return exactly(name, "tovri_update_chunk", Command::TovriUpdateChunk);
        case 't': return exactly(name, "tovri_signin_state", Command::TovriSigninState);
        case 'r': return exactly(name, "tovri_signin_share", Command::TovriSigninShare);
      }
      return std::nullopt;
    case 19: return exactly(name, "tovri_signin_forget", Command::TovriSigninForget);
    case 20: return exactly(name, "tovri_update_install", Command::TovriUpdateInstall);
    case 21: return exactly(name, "tovri_open_app_window", Command::TovriOpenAppWindow);
    case 24: return exactly(name, "tovri_signin_forget_here", Command::TovriSigninForgetHere);
  }
  return std::nullopt;
}

// One line per command. Inline commands read their arguments and answer
// here; async commands go to run_async with their body, unread. A command
// whose body is not built yet answers false, so the page hears "Command NAME
// not found".
bool invoke_handler(framework::Invoke& invoke) {
  const std::optional<Command> command = command_by_name(invoke.command());
  if (!command) return false;
  switch (*command) {
    case Command::TovriAppReady: return answer(invoke, tovri_app_ready(invoke.window()));
    case Command::TovriGateOpen:
    case Command::TovriGateShow: return answer(invoke, tovri_gate_open(invoke.window()));
    case Command::TovriOpenAppWindow: return open_app_window(invoke);
    case Command::TovriSigninState: return tovri_signin_state(invoke), true;
    case Command::TovriSigninMint: return spawn_mint(std::move(invoke)), true;
    case Command::TovriSigninShare: return spawn_share(std::move(invoke)), true;
    case Command::TovriSigninForget: return spawn_forget(std::move(invoke)), true;
    case Command::TovriSigninForgetHere: return spawn_forget_here(std::move(invoke)), true;

    case Command::TtsAvailable: return answer(invoke, tts_available_command(invoke));
    case Command::TtsSpeak: return answer(invoke, tts_speak_command(invoke));
    case Command::TtsStop: return answer(invoke, tts_stop_command(invoke));
    case Command::TovriUpdateBegin: return update_command(invoke, tovri_update_begin);
    case Command::TovriUpdateChunk: return update_command(invoke, tovri_update_chunk);
    case Command::TovriUpdateInstall: return update_command(invoke, tovri_update_install);
    case Command::TovriWindowCtl: return run_async(invoke, window_ctl_task);
    case Command::TovriOpenWindow: return run_async(invoke, open_window_task);
  }
  return false;
}

}  // namespace shell

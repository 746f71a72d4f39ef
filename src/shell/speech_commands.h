#pragma once

// The speech commands: the desktop's speech client `spd-say` reads a text
// aloud. All three run on the GUI thread and wait for the short-lived probe
// and stop calls, never for the speaking process.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace framework {
class Invoke;
}

namespace shell {

// "spd-say" when "which" "spd-say" exits with status 0; nothing otherwise
// (also when "which" cannot be started). Runs one child process and waits.
std::optional<std::string> find_spd_say();

// Whether `spd-say` was there at the first call of this process: the probe
// runs once and its answer is kept until the process ends. GUI thread only.
bool tts_available();

// Stops any speech and starts speaking `text` cut to 400 characters, at
// `rate` (1.0 when not given) and, when `lang` is given, in its language
// piece. Fails with "no tts backend" when the probe finds no `spd-say`, and
// with the system's description when the speaking process cannot be started
// (a NUL in the text or the language piece). A blank text succeeds and runs
// nothing but the probe. Never waits for the speech.
base::Result<void> tts_speak(std::string_view text, std::optional<std::string_view> lang,
                             std::optional<float> rate);

// Stops any speech when `spd-say` is there; never fails.
void tts_stop();

// The three commands as the command handler answers them: the arguments
// read from the request (`text`, `lang`, `rate` for tts_speak), then the
// body. A missing or mistyped argument answers the argument error and runs
// nothing.
base::Result<nlohmann::json> tts_available_command(const framework::Invoke& invoke);
base::Result<nlohmann::json> tts_speak_command(const framework::Invoke& invoke);
base::Result<nlohmann::json> tts_stop_command(const framework::Invoke& invoke);

}  // namespace shell

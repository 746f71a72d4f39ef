#include "shell/speech_commands.h"

#include <limits>

#include "framework/invoke.h"
#include "shell/child_process.h"
#include "shell/tts_rules.h"

namespace shell {

namespace {

// Probed once per process; the GUI thread is the only reader and writer.
bool g_tts_probed = false;
bool g_tts_available = false;

void stop_speech() { (void)run_and_wait(stop_speech_argv(), ChildOutput::Inherit); }

// The rate is read as a 32-bit float. A number beyond its range becomes the
// infinity of its sign (the rate clamp takes it from there) rather than an
// undefined conversion.
float rate_as_float(double rate) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (rate > kLargest) return std::numeric_limits<float>::infinity();
  if (rate < -kLargest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(rate);
}

}  // namespace

std::optional<std::string> find_spd_say() {
  if (!run_and_wait(probe_argv(), ChildOutput::Discard)) return std::nullopt;
  return std::string(kSpdSay);
}

bool tts_available() {
  if (!g_tts_probed) {
    g_tts_available = find_spd_say().has_value();
    g_tts_probed = true;
  }
  return g_tts_available;
}

base::Result<void> tts_speak(std::string_view text, std::optional<std::string_view> lang,
                             std::optional<float> rate) {
  if (!find_spd_say()) return base::err("no tts backend");
  std::optional<std::vector<std::string>> argv = speak_argv(text, lang, rate);
  if (!argv) return {};
  stop_speech();
  return start_detached(*argv, ChildOutput::Discard);
}

void tts_stop() {
  if (find_spd_say()) stop_speech();
}

base::Result<nlohmann::json> tts_available_command(const framework::Invoke&) {
  return nlohmann::json(tts_available());
}

base::Result<nlohmann::json> tts_speak_command(const framework::Invoke& invoke) {
  auto text = invoke.arg<std::string>("text");
  if (!text) return base::err(text.error());
  auto lang = invoke.arg<std::optional<std::string>>("lang");
  if (!lang) return base::err(lang.error());
  auto rate = invoke.arg<std::optional<double>>("rate");
  if (!rate) return base::err(rate.error());

  std::optional<std::string_view> lang_view;
  if (*lang) lang_view = **lang;
  std::optional<float> rate_float;
  if (*rate) rate_float = rate_as_float(**rate);
  if (auto spoken = tts_speak(*text, lang_view, rate_float); !spoken.ok()) {
    return base::err(spoken.error());
  }
  return nlohmann::json(nullptr);
}

base::Result<nlohmann::json> tts_stop_command(const framework::Invoke&) {
  tts_stop();
  return nlohmann::json(nullptr);
}

}  // namespace shell

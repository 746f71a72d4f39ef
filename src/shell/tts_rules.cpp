#include "shell/tts_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/unicode.h"

namespace shell {

std::string_view spoken_text(std::string_view text) {
  return base::cut_to_scalar_values(text, kMaxSpokenScalarValues);
}

bool is_blank(std::string_view text) { return base::trim_white_space(text).empty(); }

int32_t speech_rate_option(std::optional<float> rate) {
  // The rate is a float from the start: 0.995 as a float lies just above
  // 0.995, so the product falls just short of the half (-0.4999995) and
  // rounds to 0, where the same rate read as a double would give -1.
  float value = rate.value_or(1.0f);
  if (!std::isnan(value)) value = std::clamp(value, 0.1f, 2.0f);
  const float scaled = std::round((value - 1.0f) * 100.0f);
  int32_t option = 0;
  if (std::isnan(scaled)) {
    option = 0;
  } else if (scaled >= 2147483648.0f) {
    option = std::numeric_limits<int32_t>::max();
  } else if (scaled < -2147483648.0f) {
    option = std::numeric_limits<int32_t>::min();
  } else {
    option = static_cast<int32_t>(scaled);
  }
  return std::clamp(option, int32_t{-100}, int32_t{100});
}

std::string language_piece(std::string_view lang) {
  return std::string(lang.substr(0, lang.find_first_of("-_")));
}

std::vector<std::string> probe_argv() { return {"which", kSpdSay}; }

std::vector<std::string> stop_speech_argv() { return {kSpdSay, "-C"}; }

std::optional<std::vector<std::string>> speak_argv(std::string_view text,
                                                   std::optional<std::string_view> lang,
                                                   std::optional<float> rate) {
  const std::string_view spoken = spoken_text(text);
  if (is_blank(spoken)) return std::nullopt;
  std::vector<std::string> argv = {kSpdSay, "-r", std::to_string(speech_rate_option(rate))};
  if (lang) {
    argv.emplace_back("-l");
    argv.push_back(language_piece(*lang));
  }
  argv.emplace_back("--");
  argv.emplace_back(spoken);
  return argv;
}

}  // namespace shell

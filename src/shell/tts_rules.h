#pragma once

// The arguments of the speech client `spd-say`: what is spoken, at which
// rate, in which language. Running the processes is the commands' business.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The longest text handed to the speech client, in Unicode scalar values.
inline constexpr std::size_t kMaxSpokenScalarValues = 400;

// The speech client's program name, found on the search path.
inline constexpr char kSpdSay[] = "spd-say";

// The first kMaxSpokenScalarValues scalar values of `text` (all of it when it
// is shorter); a character is never split.
std::string_view spoken_text(std::string_view text);

// True when `text` is empty once White_Space is trimmed from both ends.
bool is_blank(std::string_view text);

// The rate option, from -90 to 100, computed in 32-bit floating point:
// clamp to 0.1..2.0, subtract 1 and multiply by 100, round halves away from
// zero, convert saturating (NaN gives 0) and limit to -100..100. An absent
// rate counts as 1.0.
int32_t speech_rate_option(std::optional<float> rate);

// `lang` up to its first "-" or "_" (all of it when it has neither); the
// empty text when it is empty or begins with one of them. Not trimmed,
// lower-cased or validated.
std::string language_piece(std::string_view lang);

// The probe for the speech client: "which" "spd-say".
std::vector<std::string> probe_argv();

// The call that stops any speech in progress: "spd-say" "-C".
std::vector<std::string> stop_speech_argv();

// The speaking call for `text`: "spd-say" "-r" R, then "-l" L when `lang` is
// given (an empty L stays an empty argument), then "--" so that a text that
// begins with "-" is still spoken, then the text cut to its first 400
// characters and otherwise unchanged. nullopt when that cut text is blank:
// nothing is to run. An argument may hold a NUL, which no process can
// receive; the caller's start of the process has to fail on it.
std::optional<std::vector<std::string>> speak_argv(std::string_view text,
                                                   std::optional<std::string_view> lang,
                                                   std::optional<float> rate);

}  // namespace shell

#pragma once

#include <string>
#include <vector>

namespace e2e {

// The argument lists of the fake spd-say's calls, oldest first, read from
// the log it appends to (E2E_SPD_SAY_LOG unless another path is given).
// A missing log means no call yet and gives an empty list; a line that is not
// a JSON array of strings is a harness fault and fails the current test.
std::vector<std::vector<std::string>> read_spd_say_calls();
std::vector<std::vector<std::string>> read_spd_say_calls(const std::string& log_path);

}  // namespace e2e

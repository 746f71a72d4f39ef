#pragma once

// Reading environment variables through a function, so that rules which
// depend on the environment can be tested on a table of their own.

#include <functional>
#include <optional>
#include <string>

namespace shell {

// Reads one environment variable: nullopt when it is unset.
using EnvReader = std::function<std::optional<std::string>(const char* name)>;

// The variable `name` of this process, as an EnvReader reads it: nullopt
// when it is unset, its bytes unchanged otherwise (empty included).
std::optional<std::string> process_env(const char* name);

}  // namespace shell

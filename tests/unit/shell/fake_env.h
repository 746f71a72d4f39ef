#pragma once

// A fixed table standing in for the process environment in tests of rules
// that read it through an EnvReader.

#include <map>
#include <optional>
#include <string>

#include "shell/env_reader.h"

namespace shell_test {

// Variable name to value; a name that is not in the table is unset.
using Env = std::map<std::string, std::string>;

// Reads `env`, which must outlive the reader.
inline shell::EnvReader reader_for(const Env& env) {
  return [&env](const char* name) -> std::optional<std::string> {
    const auto found = env.find(name);
    if (found == env.end()) return std::nullopt;
    return found->second;
  };
}

}  // namespace shell_test

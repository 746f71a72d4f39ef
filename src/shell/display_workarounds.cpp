#include "shell/display_workarounds.h"

#include <cstdlib>

namespace shell {

void set_env_flag(const char* name) { ::setenv(name, "1", 1); }

std::vector<const char*> missing_display_variables(const EnvReader& read_env) {
  std::vector<const char*> missing;
  for (const char* name : kDisplayVariables) {
    if (!read_env(name)) missing.push_back(name);
  }
  return missing;
}

void apply_display_workarounds() {
  for (const char* name : missing_display_variables(process_env)) set_env_flag(name);
}

}  // namespace shell

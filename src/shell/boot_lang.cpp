#include "shell/boot_lang.h"

#include <optional>
#include <string_view>

#include "base/unicode.h"

namespace shell {

std::string boot_lang(const EnvReader& read_env) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = read_env(name);
    if (!value || !base::is_valid_utf8(*value)) continue;
    const std::string_view whole = *value;
    const std::string lang = base::to_lower(whole.substr(0, whole.find_first_of("_.-@")));
    if (lang.size() == 2) return lang;
  }
  return {};
}

std::string boot_lang() { return boot_lang(process_env); }

}  // namespace shell

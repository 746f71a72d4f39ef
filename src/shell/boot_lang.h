#pragma once

// The boot language handed to the panel page as `__TQ_BOOT_LANG`.

#include <string>

#include "shell/env_reader.h"

namespace shell {

// The first of LC_ALL, LC_MESSAGES and LANG that is set, is valid UTF-8 and
// whose value, cut before the first "_", ".", "-" or "@" and lower-cased
// (Unicode, not trimmed), is exactly two bytes long: that lower-cased prefix.
// The empty text when no variable qualifies. LANGUAGE is not read.
std::string boot_lang(const EnvReader& read_env);

// The same, on the process environment.
std::string boot_lang();

}  // namespace shell

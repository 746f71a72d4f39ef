#pragma once

// What the desktop start fixes before the framework exists: the start
// address and the main window's title.

#include <string>
#include <string_view>
#include <vector>

#include "shell/env_reader.h"

namespace shell {

// The address the main window starts on: the first argument after the
// program name exactly as given, when it is valid UTF-8 and parses as an
// "https" address whose host equals PANEL_ADDRESS's host; PANEL_ADDRESS
// otherwise (also when there is no argument). Later arguments are never
// consulted.
std::string start_address(const std::vector<std::string>& args);

// True when `text` parses as a URL whose scheme is "http" or "https": such an
// address is loaded as an external address, and anything else opens the
// application's own local page.
bool opens_as_external_address(std::string_view text);

inline constexpr char kEnglishTitle[] = "Merovane";
inline constexpr char kPersianTitle[] = "مروانه";

// The main window's title by locale: Persian when the language chosen from
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG is Persian, English otherwise (also
// for the C and POSIX locales, whatever LANGUAGE says). A variable that is
// unset or not valid UTF-8 counts as unset.
std::string window_title(const EnvReader& read_env);

// The same, on the process environment.
std::string window_title();

// True when the first segment of `tag` (White_Space trimmed, cut before the
// first "-", ".", "@" or "_", ASCII letters lower-cased) is "fa", "fas",
// "per", "pes" or "prs".
bool is_persian_locale(std::string_view tag);

}  // namespace shell

#include "shell/start_options.h"

#include <optional>

#include "base/unicode.h"
#include "base/url.h"
#include "shell/panel_address.h"

namespace shell {

namespace {

// A locale variable as the title reads it: unset when it is not valid UTF-8.
std::optional<std::string> read_locale_variable(const EnvReader& read_env, const char* name) {
  std::optional<std::string> value = read_env(name);
  if (value && !base::is_valid_utf8(*value)) return std::nullopt;
  return value;
}

// The first of LC_ALL, LC_MESSAGES and LANG that is not blank, trimmed.
std::optional<std::string> effective_locale(const EnvReader& read_env) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = read_locale_variable(read_env, name);
    if (!value) continue;
    const std::string_view trimmed = base::trim_white_space(*value);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return std::nullopt;
}

// The first non-blank entry of LANGUAGE's colon-separated list, trimmed.
std::optional<std::string> first_language_entry(const EnvReader& read_env) {
  const std::optional<std::string> language = read_locale_variable(read_env, "LANGUAGE");
  if (!language) return std::nullopt;
  std::string_view rest = base::trim_white_space(*language);
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = base::trim_white_space(rest.substr(0, colon));
    if (!entry.empty()) return std::string(entry);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

}  // namespace

std::string start_address(const std::vector<std::string>& args) {
  const std::string panel_text(PANEL_ADDRESS);
  if (args.size() < 2) return panel_text;
  const std::string& candidate = args[1];
  // The parser would read ill-formed bytes as U+FFFD, yet the address is
  // used as given; such text is no address the panel ever hands out.
  if (!base::is_valid_utf8(candidate)) return panel_text;
  const std::optional<base::Url> url = base::parse_url(candidate);
  const std::optional<base::Url> panel = base::parse_url(PANEL_ADDRESS);
  if (!url || !panel) return panel_text;
  if (!is_https_on_panel_host(*url, *panel)) return panel_text;
  return candidate;
}

bool opens_as_external_address(std::string_view text) {
  const std::optional<base::Url> url = base::parse_url(text);
  return url && (url->scheme == "http" || url->scheme == "https");
}

std::string window_title(const EnvReader& read_env) {
  const std::optional<std::string> locale = effective_locale(read_env);
  if (!locale) return kEnglishTitle;
  if (*locale == "C" || *locale == "POSIX" || locale->starts_with("C.")) return kEnglishTitle;
  const std::string language = first_language_entry(read_env).value_or(*locale);
  return is_persian_locale(language) ? kPersianTitle : kEnglishTitle;
}

std::string window_title() { return window_title(process_env); }

bool is_persian_locale(std::string_view tag) {
  const std::string_view trimmed = base::trim_white_space(tag);
  std::string segment(trimmed.substr(0, trimmed.find_first_of("-.@_")));
  for (char& c : segment) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const char* persian : {"fa", "fas", "per", "pes", "prs"}) {
    if (segment == persian) return true;
  }
  return false;
}

}  // namespace shell

#include "manifest/semantic_version.h"

#include <charconv>
#include <string>

namespace manifest {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool all_digits(std::string_view text) {
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

base::Result<uint64_t> parse_number(std::string_view text, std::string_view what) {
  if (text.empty() || !all_digits(text)) {
    return base::err(std::string(what) + " is not a number");
  }
  if (text.size() > 1 && text[0] == '0') {
    return base::err(std::string(what) + " has a leading zero");
  }
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    return base::err(std::string(what) + " is too large");
  }
  return value;
}

// Numeric identifiers of a pre-release part may not have leading zeros; those
// of a build part may.
enum class NumericIdentifiers { NoLeadingZero, AnyDigits };

// Checks dot-separated identifiers.
base::Result<void> check_identifiers(std::string_view text, std::string_view what,
                                     NumericIdentifiers numeric) {
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    const std::string_view identifier =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (identifier.empty()) return base::err(std::string(what) + " has an empty identifier");
    for (char c : identifier) {
      if (!is_identifier_char(c)) {
        return base::err(std::string(what) + " has a character other than letters, digits and -");
      }
    }
    if (numeric == NumericIdentifiers::NoLeadingZero && identifier.size() > 1 &&
        identifier[0] == '0' && all_digits(identifier)) {
      return base::err(std::string(what) + " has a number with a leading zero");
    }
    if (dot == std::string_view::npos) return {};
    start = dot + 1;
  }
}

}  // namespace

base::Result<framework::SemanticVersion> parse_semantic_version(std::string_view text) {
  framework::SemanticVersion version;

  std::string_view core = text;
  const size_t plus = core.find('+');
  if (plus != std::string_view::npos) {
    const std::string_view build = core.substr(plus + 1);
    if (auto checked = check_identifiers(build, "build part", NumericIdentifiers::AnyDigits);
        !checked) {
      return base::err(checked.error());
    }
    version.build = std::string(build);
    core = core.substr(0, plus);
  }
  const size_t dash = core.find('-');
  if (dash != std::string_view::npos) {
    const std::string_view pre_release = core.substr(dash + 1);
    if (auto checked =
            check_identifiers(pre_release, "pre-release part", NumericIdentifiers::NoLeadingZero);
        !checked) {
      return base::err(checked.error());
    }
    version.pre_release = std::string(pre_release);
    core = core.substr(0, dash);
  }

  const size_t first_dot = core.find('.');
  const size_t second_dot =
      first_dot == std::string_view::npos ? first_dot : core.find('.', first_dot + 1);
  if (second_dot == std::string_view::npos) {
    return base::err("version needs major, minor and patch numbers");
  }
  auto major = parse_number(core.substr(0, first_dot), "major version");
  if (!major) return base::err(major.error());
  auto minor =
      parse_number(core.substr(first_dot + 1, second_dot - first_dot - 1), "minor version");
  if (!minor) return base::err(minor.error());
  auto patch = parse_number(core.substr(second_dot + 1), "patch version");
  if (!patch) return base::err(patch.error());

  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

}  // namespace manifest

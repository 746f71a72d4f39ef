#include "framework/download_rules.h"

#include <string>

#include "base/code_points.h"
#include "framework/local_scheme.h"

namespace framework {

namespace {

bool is_ascii_whitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (base::ascii_lower(static_cast<unsigned char>(text[i])) != static_cast<char32_t>(lower[i]))
      return false;
  }
  return true;
}

}  // namespace

bool is_attachment(std::string_view content_disposition) {
  std::string_view type = content_disposition.substr(0, content_disposition.find(';'));
  while (!type.empty() && is_ascii_whitespace(type.front())) type.remove_prefix(1);
  while (!type.empty() && is_ascii_whitespace(type.back())) type.remove_suffix(1);
  return equals_ignoring_ascii_case(type, "attachment");
}

CallingPage download_source(std::string_view address) {
  constexpr std::string_view kBlob = "blob:";
  if (address.size() >= kBlob.size() && equals_ignoring_ascii_case(address.substr(0, 5), kBlob))
    address.remove_prefix(kBlob.size());
  return {is_local_url(address), std::string(address)};
}

}  // namespace framework

/*
 * Screens text before it is parsed as JSON; substr clamps, so texts under three bytes are fine.
 */
#include "signin/strict_json.h"

namespace signin {

bool has_bom_or_nul(std::string_view text) {
  return text.substr(0, 3) == "\xEF\xBB\xBF" || text.find('\0') != std::string_view::npos;
}

}  // namespace signin

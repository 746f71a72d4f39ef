/*
 * Decides by ICU's identifier properties, more strictly for the first code point: "1" may continue
 * a name but not start it.
 */
#include "base/url_pattern_name.h"

#include <unicode/uchar.h>

namespace base::url_pattern {

bool is_valid_name_code_point(char32_t code_point, bool first) {
  const auto c = static_cast<UChar32>(code_point);
  if (first) return c == U'$' || c == U'_' || u_hasBinaryProperty(c, UCHAR_ID_START);
  // ID_Continue already contains "_", which ID_Start does not.
  return c == U'$' || c == 0x200C || c == 0x200D || u_hasBinaryProperty(c, UCHAR_ID_CONTINUE);
}

}  // namespace base::url_pattern

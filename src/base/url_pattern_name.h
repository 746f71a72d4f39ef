#pragma once

// Which code points may form a group name (":name") of the pattern syntax:
// the identifier rules ID_Start and ID_Continue, plus "$", "_", ZWNJ and ZWJ.

namespace base::url_pattern {

bool is_valid_name_code_point(char32_t code_point, bool first);

}  // namespace base::url_pattern

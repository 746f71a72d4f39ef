#pragma once

#include <string_view>

namespace signin {

// True when `text` begins with a UTF-8 byte-order mark or holds a NUL byte.
// The JSON parser skips the one and takes the other for the end of the input,
// so "\xEF\xBB\xBF{...}" and "{...}\0junk" would parse; standard JSON allows
// neither (not even inside a string), so such a text is not JSON. Check it
// before parsing.
bool has_bom_or_nul(std::string_view text);

}  // namespace signin

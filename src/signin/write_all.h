#pragma once

#include <string_view>

namespace signin {

// Writes all of `bytes` to `fd`, writing again after a short write or an
// interrupted one. Returns false when a write fails or writes nothing; the
// bytes before that point may already be written. The descriptor stays open.
bool write_all(int fd, std::string_view bytes);

}  // namespace signin

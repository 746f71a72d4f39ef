#pragma once

#include <cstdint>

namespace signin {

// Milliseconds since the Unix epoch on the wall clock; 0 before the epoch.
int64_t now_ms();

}  // namespace signin

#pragma once

#include <string_view>

#include "base/result.h"
#include "framework/app_context.h"

namespace manifest {

// Parses a semantic version text: MAJOR "." MINOR "." PATCH, then an optional
// pre-release part after "-" and an optional build part after "+". Numbers
// and numeric pre-release identifiers have no leading zeros; identifiers are
// non-empty runs of ASCII letters, digits and "-". Any other text, or a number
// beyond 64 bits, is an error naming the fault; nothing is partly returned.
base::Result<framework::SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace manifest

#pragma once

// How deep a JSON value from a page may nest. Copies, the conversion into an
// event payload and dumping all recurse once per level, on the GUI thread or
// a worker, so every value a page sends is held to this bound where it
// enters. At 512 levels the costliest of those walks takes about 100 KiB of
// stack in an optimised build and about 2 MiB under AddressSanitizer, well
// within the 8 MiB of those threads; no page has a use for anything near it.

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace framework {

// Arrays and objects, the outermost one included: "[[]]" nests 2 deep.
inline constexpr std::size_t kMaxJsonNesting = 512;

// The end of the error text for a value nested deeper than kMaxJsonNesting.
inline constexpr char kNestedTooDeeply[] = "nested too deeply";

// Parses `text` strictly, as nlohmann::json::parse does, but stops at the
// first array or object past kMaxJsonNesting, so no deeper value is ever
// built. Fails with kNestedTooDeeply for that, or with "not JSON".
base::Result<nlohmann::json> parse_json_within_nesting(std::string_view text);

}  // namespace framework

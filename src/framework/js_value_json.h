#pragma once

// Reads a JavaScript value that JSON.parse made straight into
// nlohmann::json, so a large request need not be parsed as text twice.

#include <jsc/jsc.h>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace framework {

// Converts `value` into the JSON that nlohmann::json::parse gives for
// JSON.stringify(value). Objects are read by their enumerable properties
// (as for...in), arrays by index, strings as UTF-8 (a "\u0000" inside kept).
// A whole number below 1e21, which JSON.stringify writes in plain digits,
// becomes the unsigned (zero or more, -0 too) or signed integer of those
// digits when they fit, and any other number a float; NaN and the
// infinities become null. Nesting costs heap, not stack.
//
// Fails on undefined, functions, symbols and anything else that JSON.parse
// never makes, and with "value is nested too deeply" past kMaxJsonNesting
// arrays and objects; nothing is returned then. Property names that hold "\u0000"
// are cut short there, so they are for the caller to keep away.
base::Result<nlohmann::json> json_from_js_value(JSCValue* value);

}  // namespace framework

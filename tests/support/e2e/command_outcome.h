#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace e2e {

// One page command's result as a test page reports it, {"ok": VALUE} or
// {"error": REASON}, written as "ok: VALUE" (VALUE as JSON) or
// "error: REASON" (a text as it is, any other reason as JSON), so that a
// test can compare a whole list of results at once.
std::string outcome(const nlohmann::json& result);

}  // namespace e2e

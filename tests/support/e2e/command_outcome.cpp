/*
 * Formats one result as a line of text; an "error" key wins over "ok".
 */
#include "e2e/command_outcome.h"

namespace e2e {

std::string outcome(const nlohmann::json& result) {
  if (result.contains("error")) {
    const nlohmann::json& error = result["error"];
    return "error: " + (error.is_string() ? error.get<std::string>() : error.dump());
  }
  return "ok: " + result["ok"].dump();
}

}  // namespace e2e

#include "e2e/spd_say_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "e2e/e2e_environment.h"

namespace e2e {

std::vector<std::vector<std::string>> read_spd_say_calls() {
  return read_spd_say_calls(environment().spd_say_log);
}

std::vector<std::vector<std::string>> read_spd_say_calls(const std::string& log_path) {
  std::vector<std::vector<std::string>> calls;
  std::ifstream in(log_path);
  std::string line;
  while (std::getline(in, line)) {
    auto call = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (!call.is_array()) {
      ADD_FAILURE() << "spd-say log line is not a JSON array: " << line;
      continue;
    }
    std::vector<std::string>& args = calls.emplace_back();
    for (const auto& arg : call) {
      if (!arg.is_string()) {
        ADD_FAILURE() << "spd-say log line holds a non-string: " << line;
        break;
      }
      args.push_back(arg.get<std::string>());
    }
  }
  return calls;
}

}  // namespace e2e

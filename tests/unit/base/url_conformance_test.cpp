// Every case of the web-platform-tests URL parsing data, run through
// base::parse_url and compared getter by getter.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "base/url.h"

namespace {

using nlohmann::json;

// Cases that cannot pass, by input, each with its reason. Empty: every case
// passes. A case listed here is still run, and the test fails if it starts
// passing, so the list cannot go stale.
const std::map<std::string, std::string> kKnownFailures = {};

// A failure case's "relativeTo" says that the input fails on its own but
// parses against a base without an opaque path ("non-opaque-path-base") or
// against any base ("any-base"). Inputs such as "https:@/x" are relative only
// to a base of their own scheme, so the hierarchical base takes the input's
// special scheme when it names one.
std::string non_opaque_path_base_for(const std::string& input) {
  const std::string scheme = input.substr(0, input.find(':'));
  const bool special = input.find(':') != std::string::npos && base::is_special_scheme(scheme) &&
                       scheme != "file";
  return (special ? scheme : "http") + "://example.org/foo/bar";
}
constexpr const char* kOpaquePathBase = "sc:opaque";

json load_cases() {
  std::ifstream file(TOVRI_WPT_DIR "/urltestdata.json");
  if (!file) return json();
  std::stringstream text;
  text << file.rdbuf();
  return json::parse(text.str());
}

std::optional<base::Url> parse_against(const std::string& input, const json& base_text) {
  if (base_text.is_null()) return base::parse_url(input);
  const std::optional<base::Url> base = base::parse_url(base_text.get<std::string>());
  if (!base) return std::nullopt;
  return base::parse_url(input, &*base);
}

std::optional<base::Url> parse_against(const std::string& input, const std::string& base_text) {
  return parse_against(input, json(base_text));
}

// Returns the mismatches of one case, empty when it passes.
std::vector<std::string> check_case(const json& test) {
  std::vector<std::string> problems;
  const std::string input = test.at("input").get<std::string>();
  const std::optional<base::Url> url = parse_against(input, test.at("base"));

  if (test.value("failure", false)) {
    if (url) problems.push_back("parsed, expected failure: " + url->href());
    const std::string relative_to = test.value("relativeTo", "");
    if (relative_to == "non-opaque-path-base" || relative_to == "any-base") {
      const std::string base = non_opaque_path_base_for(input);
      if (!parse_against(input, base)) problems.push_back("failed against " + base);
    }
    if (relative_to == "any-base" && !parse_against(input, std::string(kOpaquePathBase))) {
      problems.push_back(std::string("failed against ") + kOpaquePathBase);
    }
    return problems;
  }

  if (!url) {
    problems.push_back("failed, expected " + test.at("href").get<std::string>());
    return problems;
  }
  const std::vector<std::pair<const char*, std::string>> actual = {
      {"href", url->href()},         {"protocol", url->protocol()}, {"username", url->username},
      {"password", url->password},   {"host", url->host_port()},    {"hostname", url->hostname()},
      {"port", url->port_text()},    {"pathname", url->pathname()}, {"search", url->search()},
      {"hash", url->hash()},         {"origin", url->origin()},
  };
  for (const auto& [key, value] : actual) {
    if (!test.contains(key)) continue;  // "origin" is optional
    const std::string expected = test.at(key).get<std::string>();
    if (value != expected) {
      problems.push_back(std::string(key) + ": got \"" + value + "\", expected \"" + expected + "\"");
    }
  }
  // The serialised form must parse back to itself.
  const std::optional<base::Url> reparsed = base::parse_url(url->href());
  if (!reparsed || reparsed->href() != url->href()) {
    problems.push_back("href does not re-parse to itself");
  }
  return problems;
}

TEST(UrlConformance, EveryWptCasePasses) {
  const json cases = load_cases();
  ASSERT_TRUE(cases.is_array()) << "cannot read " TOVRI_WPT_DIR "/urltestdata.json";

  int total = 0;
  int passed = 0;
  for (const json& test : cases) {
    if (test.is_string()) continue;  // a comment
    ++total;
    const std::string input = test.at("input").get<std::string>();
    const std::vector<std::string> problems = check_case(test);
    const auto known = kKnownFailures.find(input);
    if (known != kKnownFailures.end()) {
      EXPECT_FALSE(problems.empty()) << "<" << input << "> now passes; drop it from the list";
      continue;
    }
    if (problems.empty()) {
      ++passed;
      continue;
    }
    std::string base_text = test.at("base").is_null() ? "null" : test.at("base").get<std::string>();
    for (const std::string& problem : problems) {
      ADD_FAILURE() << "<" << input << "> against <" << base_text << ">: " << problem;
    }
  }
  std::cout << "urltestdata.json: " << passed << " of " << total << " cases pass ("
            << kKnownFailures.size() << " listed as known failures)\n";
  EXPECT_GT(total, 0);
}

}  // namespace

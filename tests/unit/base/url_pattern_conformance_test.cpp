// Runs the web-platform-tests URL-pattern cases against UrlPattern.
//
// A case is run unless the selection rule below excludes it:
//  - regexp group: a pattern text (a constructor string, or an init value
//    other than baseURL) holds an unescaped "(" that opens anything but "(.*)"
//    (which the pattern syntax itself reads as the wildcard "*"). UrlPattern
//    refuses regular-expression groups, so such a case can say nothing about
//    the rest of the matcher.
//  - argument shape: the case passes JavaScript arguments that this C++
//    interface has no form for (a base URL string after an init, an options
//    object before a base URL string).
// Every other case is checked in full: "error" cases must fail to compile,
// each listed component pattern must equal the getter, each component of
// exactly_empty_components must be "", and expected_match (null, or every
// component's input and groups) must equal exec().

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "base/url_pattern.h"

namespace {

using base::UrlPattern;
using base::UrlPatternComponentResult;
using base::UrlPatternInit;
using base::UrlPatternResult;
using nlohmann::json;

const char* const kComponents[] = {"protocol", "username", "password", "hostname",
                                   "port",     "pathname", "search",   "hash"};

json load_cases() {
  std::ifstream file(TOVRI_WPT_DIR "/urlpatterntestdata.json");
  std::stringstream text;
  text << file.rdbuf();
  // A few patterns carry lone UTF-16 surrogates, which a scalar-value string
  // (the pattern API's argument type) holds as U+FFFD; the JSON parser
  // rejects them, so they are replaced first.
  const std::regex pair(R"(\\u[dD][89abAB][0-9a-fA-F]{2}\\u[dD][c-fC-F][0-9a-fA-F]{2})");
  const std::regex lone(R"(\\u[dD][89a-fA-F][0-9a-fA-F]{2})");
  std::string source = text.str();
  std::string out;
  std::sregex_iterator it(source.begin(), source.end(), pair), end;
  size_t last = 0;
  for (; it != end; ++it) {
    out += std::regex_replace(source.substr(last, it->position() - last), lone, "\\uFFFD");
    out += it->str();
    last = it->position() + it->length();
  }
  out += std::regex_replace(source.substr(last), lone, "\\uFFFD");
  return json::parse(out);
}

// True when `text` holds a regexp group other than "(.*)".
bool has_regexp_group(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
      continue;
    }
    if (text[i] == '(' && text.compare(i, 4, "(.*)") != 0) return true;
  }
  return false;
}

std::string skip_reason(const json& test) {
  const json& pattern = test["pattern"];
  for (size_t i = 0; i < pattern.size(); ++i) {
    const json& item = pattern[i];
    if (i == 0 && item.is_string() && has_regexp_group(item.get<std::string>()))
      return "regexp group";
    if (item.is_object()) {
      for (const auto& [key, value] : item.items()) {
        if (key != "baseURL" && value.is_string() && has_regexp_group(value.get<std::string>())) {
          return "regexp group";
        }
      }
    }
  }
  if (pattern.size() >= 2 && pattern[0].is_object() && pattern[1].is_string())
    return "argument shape";
  if (pattern.size() >= 3 && pattern[1].is_object()) return "argument shape";
  if (test.contains("inputs")) {
    const json& inputs = test["inputs"];
    if (inputs.size() >= 2 && inputs[0].is_object()) return "argument shape";
  }
  return "";
}

UrlPatternInit to_init(const json& object) {
  UrlPatternInit init;
  auto take = [&](const char* key, std::optional<std::string>& field) {
    if (object.contains(key)) field = object[key].get<std::string>();
  };
  take("protocol", init.protocol);
  take("username", init.username);
  take("password", init.password);
  take("hostname", init.hostname);
  take("port", init.port);
  take("pathname", init.pathname);
  take("search", init.search);
  take("hash", init.hash);
  take("baseURL", init.base_url);
  return init;
}

base::Result<UrlPattern> construct(const json& pattern) {
  base::UrlPatternOptions options;
  std::optional<std::string> base_url;
  for (size_t i = 1; i < pattern.size(); ++i) {
    if (pattern[i].is_string()) base_url = pattern[i].get<std::string>();
    if (pattern[i].is_object()) options.ignore_case = pattern[i].value("ignoreCase", false);
  }
  if (pattern.empty()) return UrlPattern::compile(UrlPatternInit{}, options);
  if (pattern[0].is_object()) return UrlPattern::compile(to_init(pattern[0]), options);
  return UrlPattern::compile(pattern[0].get<std::string>(), base_url, options);
}

std::optional<UrlPatternResult> run_exec(const UrlPattern& pattern, const json& inputs) {
  if (inputs.empty()) return pattern.exec(UrlPatternInit{});
  if (inputs[0].is_object()) return pattern.exec(to_init(inputs[0]));
  std::optional<std::string> base_url;
  if (inputs.size() >= 2) base_url = inputs[1].get<std::string>();
  return pattern.exec(inputs[0].get<std::string>(), base_url);
}

std::string getter(const UrlPattern& pattern, const std::string& component) {
  if (component == "protocol") return pattern.protocol();
  if (component == "username") return pattern.username();
  if (component == "password") return pattern.password();
  if (component == "hostname") return pattern.hostname();
  if (component == "port") return pattern.port();
  if (component == "pathname") return pattern.pathname();
  if (component == "search") return pattern.search();
  return pattern.hash();
}

const UrlPatternComponentResult& component_of(const UrlPatternResult& result,
                                              const std::string& component) {
  if (component == "protocol") return result.protocol;
  if (component == "username") return result.username;
  if (component == "password") return result.password;
  if (component == "hostname") return result.hostname;
  if (component == "port") return result.port;
  if (component == "pathname") return result.pathname;
  if (component == "search") return result.search;
  return result.hash;
}

using Groups = std::map<std::string, std::optional<std::string>>;

bool is_exactly_empty(const json& test, const std::string& component) {
  if (!test.contains("exactly_empty_components")) return false;
  for (const json& name : test["exactly_empty_components"]) {
    if (name == component) return true;
  }
  return false;
}

// A component that expected_match leaves out matched the empty input: with
// a wildcard group "0" of "" unless its pattern was exactly "".
std::pair<std::string, Groups> expected_component(const json& test, const std::string& component) {
  const json& match = test["expected_match"];
  if (!match.contains(component)) {
    if (is_exactly_empty(test, component)) return {"", {}};
    return {"", {{"0", ""}}};
  }
  Groups groups;
  for (const auto& [name, value] : match[component]["groups"].items()) {
    groups[name] =
        value.is_null() ? std::nullopt : std::optional<std::string>(value.get<std::string>());
  }
  return {match[component]["input"].get<std::string>(), groups};
}

void check_case(const json& test) {
  auto pattern = construct(test["pattern"]);
  if (test.contains("expected_obj") && test["expected_obj"] == "error") {
    EXPECT_FALSE(pattern.ok()) << "compiled, but the case expects an error";
    return;
  }
  ASSERT_TRUE(pattern.ok()) << pattern.error();
  if (test.contains("expected_obj")) {
    for (const auto& [component, value] : test["expected_obj"].items()) {
      EXPECT_EQ(getter(pattern.value(), component), value.get<std::string>())
          << "component " << component;
    }
  }
  for (const char* component : kComponents) {
    if (is_exactly_empty(test, component)) {
      EXPECT_EQ(getter(pattern.value(), component), "") << component;
    }
  }
  if (!test.contains("expected_match")) return;
  const auto result = run_exec(pattern.value(), test["inputs"]);
  if (test["expected_match"].is_null()) {
    EXPECT_FALSE(result.has_value()) << "matched, but the case expects no match";
    return;
  }
  ASSERT_TRUE(result.has_value()) << "no match, but the case expects one";
  for (const char* component : kComponents) {
    const auto [input, groups] = expected_component(test, component);
    const UrlPatternComponentResult& actual = component_of(*result, component);
    EXPECT_EQ(actual.input, input) << "input of " << component;
    EXPECT_EQ(Groups(actual.groups.begin(), actual.groups.end()), groups)
        << "groups of " << component;
  }
}

TEST(UrlPatternConformance, SelectedStandardCasesPass) {
  const json cases = load_cases();
  ASSERT_TRUE(cases.is_array());
  size_t run = 0;
  std::map<std::string, size_t> skipped;
  for (size_t i = 0; i < cases.size(); ++i) {
    const json& test = cases[i];
    const std::string reason = skip_reason(test);
    if (!reason.empty()) {
      ++skipped[reason];
      continue;
    }
    SCOPED_TRACE("case " + std::to_string(i) + ": " + test.dump());
    ++run;
    check_case(test);
  }
  std::cout << "urlpatterntestdata.json: " << run << " cases run";
  for (const auto& [reason, count] : skipped)
    std::cout << ", " << count << " skipped (" << reason << ")";
  std::cout << " of " << cases.size() << "\n";
}

}  // namespace

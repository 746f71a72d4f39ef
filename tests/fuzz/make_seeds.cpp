// Writes seed inputs for the URL targets from the web-platform-tests data:
//   make_seeds WPT_DIR OUT_DIR
// OUT_DIR/url_parser/ gets every input of urltestdata.json;
// OUT_DIR/url_pattern/ gets "PATTERN\nURL\nBASE" for each pattern of
// urlpatterntestdata.json and each of its inputs, with init dictionaries
// written as constructor strings.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// The UTF-16 unit of a "\\uXXXX" escape at `at`, or -1.
long escaped_unit(const std::string& text, size_t at) {
  if (text.compare(at, 2, "\\u") != 0 || at + 6 > text.size()) return -1;
  const std::string digits = text.substr(at + 2, 4);
  if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return -1;
  return std::stol(digits, nullptr, 16);
}

// The JSON text with each lone surrogate escape made U+FFFD, which the JSON
// parser takes (a pattern argument holds a lone surrogate as U+FFFD anyway).
std::string without_lone_surrogates(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const long unit = escaped_unit(text, i);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const long low = escaped_unit(text, i + 6);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out += text.substr(i, 12);
        i += 11;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      out += "\\uFFFD";
      i += 5;
      continue;
    }
    out += text[i];
  }
  return out;
}

json read_json(const std::filesystem::path& path) {
  std::ifstream file(path);
  if (!file) {
    std::cerr << "make_seeds: cannot read " << path << "\n";
    std::exit(1);
  }
  std::stringstream text;
  text << file.rdbuf();
  return json::parse(without_lone_surrogates(text.str()));
}

std::string member(const json& object, const char* key, const char* fallback) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : fallback;
}

// An init dictionary as a constructor string; not always the same pattern,
// which a seed need not be.
std::string as_string(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (!value.is_object()) return {};
  std::string text = member(value, "protocol", "https") + "://";
  const std::string username = member(value, "username", "");
  const std::string password = member(value, "password", "");
  if (!username.empty() || !password.empty()) text += username + ":" + password + "@";
  text += member(value, "hostname", "example.com");
  const std::string port = member(value, "port", "");
  if (!port.empty()) text += ":" + port;
  text += member(value, "pathname", "/");
  const std::string search = member(value, "search", "");
  if (!search.empty()) text += "?" + search;
  const std::string hash = member(value, "hash", "");
  if (!hash.empty()) text += "#" + hash;
  return text;
}

class SeedWriter {
 public:
  explicit SeedWriter(std::filesystem::path folder) : m_folder(std::move(folder)) {
    std::filesystem::create_directories(m_folder);
  }
  void write(const std::string& bytes) {
    std::ofstream(m_folder / ("wpt-" + std::to_string(m_count++)), std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path m_folder;
  int m_count = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_seeds WPT_DIR OUT_DIR\n";
    return 2;
  }
  const std::filesystem::path wpt = argv[1];
  const std::filesystem::path out = argv[2];

  SeedWriter urls(out / "url_parser");
  for (const json& entry : read_json(wpt / "urltestdata.json")) {
    if (entry.is_object() && entry.contains("input")) urls.write(entry["input"].get<std::string>());
  }

  SeedWriter patterns(out / "url_pattern");
  for (const json& entry : read_json(wpt / "urlpatterntestdata.json")) {
    if (!entry.is_object() || !entry.contains("pattern")) continue;
    const json& arguments = entry["pattern"];
    if (!arguments.is_array() || arguments.empty()) continue;
    const std::string pattern = as_string(arguments[0]);
    const std::string base = arguments.size() > 1 && arguments[1].is_string()
                                 ? "\n" + arguments[1].get<std::string>()
                                 : "";
    std::vector<std::string> inputs;
    if (entry.contains("inputs") && entry["inputs"].is_array()) {
      for (const json& input : entry["inputs"]) inputs.push_back(as_string(input));
    }
    if (inputs.empty()) inputs.emplace_back();
    for (const std::string& input : inputs) patterns.write(pattern + "\n" + input + base);
  }
  return 0;
}

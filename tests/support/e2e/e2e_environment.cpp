/*
 * Collects the runner's variables into one object on the first call of environment() and hands out
 * that same object afterwards, so later changes to the variables go unseen. under_runner() judges
 * by three of its fields.
 */
#include "e2e/e2e_environment.h"

#include <cstdlib>
#include <sstream>

namespace e2e {
namespace {

std::string variable(const char* name) {
  // getenv gives null for an unset variable, which std::string cannot be built from, so unset and
  // empty read the same.
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

Environment read_environment() {
  Environment env;
  env.root = variable("E2E_ROOT");
  env.ca_cert = variable("E2E_CA_CERT");
  env.tls_cert = variable("E2E_TLS_CERT");
  env.tls_key = variable("E2E_TLS_KEY");
  env.hosts = words(variable("E2E_HOSTS"));
  env.fake_bin = variable("E2E_FAKE_BIN");
  env.path_without_fakes = variable("E2E_PATH_WITHOUT_FAKES");
  env.spd_say_log = variable("E2E_SPD_SAY_LOG");
  env.artifacts = variable("E2E_ARTIFACTS");
  return env;
}

}  // namespace

bool under_runner() {
  const Environment& env = environment();
  return !env.root.empty() && !env.tls_cert.empty() && !env.tls_key.empty();
}

const Environment& environment() {
  static const Environment env = read_environment();
  return env;
}

}  // namespace e2e

#pragma once

#include <string>
#include <vector>

namespace e2e {

// What run-e2e tells the test program about the world it built. Every path
// lies inside the runner's temp folder, which is removed after the run.
struct Environment {
  std::string root;                 // E2E_ROOT: the temp folder (HOME is inside)
  std::string ca_cert;              // E2E_CA_CERT: the test CA, PEM
  std::string tls_cert;             // E2E_TLS_CERT: the server certificate, PEM
  std::string tls_key;              // E2E_TLS_KEY: its private key, PEM
  std::vector<std::string> hosts;   // E2E_HOSTS: names that resolve to 127.0.0.1
  std::string fake_bin;             // E2E_FAKE_BIN: folder of the fakes, first on PATH
  std::string path_without_fakes;   // E2E_PATH_WITHOUT_FAKES: PATH as it was before
  std::string spd_say_log;          // E2E_SPD_SAY_LOG: where the fake spd-say writes
  std::string artifacts;            // E2E_ARTIFACTS: captured output of programs
};

// True when the process runs inside run-e2e.
bool under_runner();

// The runner's environment, read once. Outside the runner every field is
// empty; use under_runner() (or the E2E_REQUIRE_RUNNER macro) first.
const Environment& environment();

}  // namespace e2e

// Ends the current test with a failure that says how to run it, when the
// test program was started without run-e2e.
#define E2E_REQUIRE_RUNNER()                                                       \
  do {                                                                             \
    if (!::e2e::under_runner()) {                                                  \
      GTEST_FAIL() << "this end-to-end test runs only under tests/support/e2e/run-e2e " \
                      "(use ctest, or run-e2e -- <test program>)";                 \
    }                                                                              \
  } while (false)

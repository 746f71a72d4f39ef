#pragma once

// Runs page-side JavaScript under node, for unit tests that check what a
// script reader makes of text that the code under test produced. Header-only,
// so that any test program can use it without linking a library.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// True when a `node` program can be started from PATH; a test that needs it
// skips otherwise.
inline bool node_available() { return std::system("node --version >/dev/null 2>&1") == 0; }

// `text` as one word for /bin/sh.
inline std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

// Runs node on `script` with `args` and returns what it wrote to standard
// output, whatever its exit status; the empty text when it could not be
// started. Standard error is left to the test's own output.
inline std::string run_node(const std::filesystem::path& script,
                            const std::vector<std::string>& args = {}) {
  std::string command = "node " + shell_quoted(script.string());
  for (const std::string& arg : args) command += " " + shell_quoted(arg);
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

}  // namespace test_support

#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/result.h"

namespace e2e {

// How a program ended.
struct ExitStatus {
  enum class Kind { Exited, Signaled };
  Kind kind = Kind::Exited;
  int value = 0;  // the exit code, or the signal number

  bool exited_with(int code) const { return kind == Kind::Exited && value == code; }
  bool killed_by(int signal) const { return kind == Kind::Signaled && value == signal; }
  std::string describe() const;  // "exit status 2", "signal 6 (Aborted)"
  bool operator==(const ExitStatus&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

// A program started for a test, in a process group of its own, with standard
// input from /dev/null and standard output and error captured into files in
// the runner's artifacts folder (kept when E2E_KEEP=1). The environment is
// the test's own with the changes made by set_env()/unset_env().
//
// Whatever the test does, nothing outlives the object: the destructor stops a
// program still running (SIGTERM, then SIGKILL after a grace period) and
// kills what is left of its process group, such as web-view helpers.
class ProgramUnderTest {
 public:
  // `program` is a path, or a bare name looked up on the PATH that the
  // program itself will get.
  explicit ProgramUnderTest(std::string program, std::vector<std::string> args = {});
  ~ProgramUnderTest();
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  // Environment changes; they apply at start().
  void set_env(const std::string& name, const std::string& value);
  void unset_env(const std::string& name);

  // Starts the program. Fails with a text when it is already started, the
  // program is not found or cannot be spawned, or an output file cannot be
  // made; nothing is running then.
  base::Result<void> start();

  // Waits until the program has ended or `timeout` has passed. Returns how it
  // ended, or nothing when it is still running (or was never started).
  std::optional<ExitStatus> wait_for_exit(std::chrono::milliseconds timeout);

  // Ends the program: SIGTERM to its process group, SIGKILL to the group
  // after `grace`. Returns how it ended (also when it had ended already), or
  // nothing when it was never started.
  std::optional<ExitStatus> stop(std::chrono::milliseconds grace = std::chrono::seconds(3));

  bool running();
  pid_t pid() const { return m_pid; }
  std::optional<ExitStatus> exit_status() const { return m_status; }
  // The program's peak resident memory in KiB (its own process, not its
  // children), once it has ended.
  std::optional<long> peak_memory_kib() const { return m_peak_memory_kib; }

  // What the program has written so far.
  std::string stdout_text() const;
  std::string stderr_text() const;
  const std::string& stdout_path() const { return m_stdout_path; }
  const std::string& stderr_path() const { return m_stderr_path; }

  // A few lines for a failure message: the command, its status and its
  // standard error.
  std::string summary() const;

 private:
  bool reap(int options);

  std::string m_program;
  std::vector<std::string> m_args;
  std::map<std::string, std::optional<std::string>> m_env_changes;
  std::string m_stdout_path;
  std::string m_stderr_path;
  pid_t m_pid = -1;
  std::optional<ExitStatus> m_status;
  std::optional<long> m_peak_memory_kib;
};

}  // namespace e2e

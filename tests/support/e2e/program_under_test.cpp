#include "e2e/program_under_test.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/e2e_environment.h"

extern char** environ;

namespace e2e {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string output_folder() {
  if (!environment().artifacts.empty()) return environment().artifacts;
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

std::string base_name(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Resolves a bare program name on `path_list` (the PATH the program will get),
// so a test that changes PATH sees the lookup the program would see.
std::optional<std::string> find_program(const std::string& program, const std::string& path_list) {
  if (program.find('/') != std::string::npos) return program;
  std::istringstream dirs(path_list);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// RAII for the two posix_spawn attribute objects.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

std::string ExitStatus::describe() const {
  if (kind == Kind::Exited) return "exit status " + std::to_string(value);
  return "signal " + std::to_string(value) + " (" + strsignal(value) + ")";
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
  return out << status.describe();
}

ProgramUnderTest::ProgramUnderTest(std::string program, std::vector<std::string> args)
    : m_program(std::move(program)), m_args(std::move(args)) {}

ProgramUnderTest::~ProgramUnderTest() {
  if (m_pid <= 0) return;
  stop();
  // The group outlives its leader when helpers are left behind.
  ::killpg(m_pid, SIGKILL);
}

void ProgramUnderTest::set_env(const std::string& name, const std::string& value) {
  m_env_changes[name] = value;
}

void ProgramUnderTest::unset_env(const std::string& name) { m_env_changes[name] = std::nullopt; }

base::Result<void> ProgramUnderTest::start() {
  if (m_pid > 0) return base::err("the program is already started");

  std::map<std::string, std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text(*entry);
    size_t equals = text.find('=');
    if (equals != std::string::npos) env[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : m_env_changes) {
    if (value) {
      env[name] = *value;
    } else {
      env.erase(name);
    }
  }
  auto path_list = env.find("PATH");
  auto program = find_program(m_program, path_list == env.end() ? "" : path_list->second);
  if (!program) return base::err(m_program + " is not on the program's PATH");

  static std::atomic<int> sequence = 0;
  std::string stem = output_folder() + "/" + base_name(m_program) + "-" +
                     std::to_string(::getpid()) + "-" + std::to_string(++sequence);
  m_stdout_path = stem + ".stdout";
  m_stderr_path = stem + ".stderr";

  std::vector<std::string> env_texts;
  for (const auto& [name, value] : env) env_texts.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& text : env_texts) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_texts{*program};
  argv_texts.insert(argv_texts.end(), m_args.begin(), m_args.end());
  std::vector<char*> argv;
  for (std::string& text : argv_texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, m_stdout_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, m_stderr_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The program gets default signal handling whatever the test process
  // ignores or blocks (a server library may ignore SIGPIPE, for instance).
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&setup.attributes, &all);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setpgroup(&setup.attributes, 0);
  posix_spawnattr_setflags(&setup.attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = -1;
  int error = posix_spawn(&pid, program->c_str(), &setup.actions, &setup.attributes, argv.data(),
                          envp.data());
  if (error != 0) return base::err("cannot start " + *program + ": " + std::strerror(error));
  m_pid = pid;
  m_status.reset();
  return {};
}

bool ProgramUnderTest::reap(int options) {
  if (m_status) return true;
  int raw = 0;
  rusage usage{};
  pid_t done = ::wait4(m_pid, &raw, options, &usage);
  if (done != m_pid) return false;
  m_peak_memory_kib = usage.ru_maxrss;
  if (WIFEXITED(raw)) {
    m_status = ExitStatus{ExitStatus::Kind::Exited, WEXITSTATUS(raw)};
  } else {
    m_status = ExitStatus{ExitStatus::Kind::Signaled, WTERMSIG(raw)};
  }
  return true;
}

std::optional<ExitStatus> ProgramUnderTest::wait_for_exit(std::chrono::milliseconds timeout) {
  if (m_pid <= 0) return std::nullopt;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!reap(WNOHANG)) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
  return m_status;
}

std::optional<ExitStatus> ProgramUnderTest::stop(std::chrono::milliseconds grace) {
  if (m_pid <= 0) return std::nullopt;
  if (reap(WNOHANG)) return m_status;
  ::killpg(m_pid, SIGTERM);
  if (wait_for_exit(grace)) return m_status;
  ::killpg(m_pid, SIGKILL);
  reap(0);
  return m_status;
}

bool ProgramUnderTest::running() { return m_pid > 0 && !reap(WNOHANG); }

std::string ProgramUnderTest::stdout_text() const { return read_file(m_stdout_path); }

std::string ProgramUnderTest::stderr_text() const { return read_file(m_stderr_path); }

std::string ProgramUnderTest::summary() const {
  std::ostringstream out;
  out << m_program;
  for (const std::string& arg : m_args) out << ' ' << arg;
  out << "\n  status: " << (m_status ? m_status->describe() : std::string("running"));
  out << "\n  stderr (" << m_stderr_path << "):\n" << stderr_text();
  return out.str();
}

}  // namespace e2e

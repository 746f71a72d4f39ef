// Cold start to the load event: the time from starting a program until its
// page's load event reaches the fake platform, and the peak memory of the
// program with its web processes at that moment. The shell and the bare
// baseline open the same page on the panel host, alternately, so that drift
// hits both alike; medians and their ratios are printed.
//
//   run-e2e -- bench_cold_start [ROUNDS]     (default 10 rounds)
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "e2e/e2e_environment.h"
#include "e2e/fake_platform.h"
#include "e2e/program_under_test.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kPage[] =
    "<!doctype html><meta charset=utf-8><title>cold start</title><p>cold start</p><script>"
    "addEventListener('load', () => fetch('/__report', {method: 'POST', headers: "
    "{'Content-Type': 'text/plain'}, body: JSON.stringify({tag: 'loaded', run: "
    "new URLSearchParams(location.search).get('run')})}));</script>";

// The peak resident memory (VmHWM) of every process in process group `group`,
// summed, in KiB: the program and the web-view helpers it started.
long group_peak_kib(pid_t group) {
  long total = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
    if (pid <= 0 || getpgid(pid) != group) continue;
    std::ifstream status("/proc/" + std::string(entry->d_name) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmHWM:", 0) == 0) total += std::atol(line.c_str() + 6);
    }
  }
  closedir(proc);
  return total;
}

struct Sample {
  double seconds = 0;
  long peak_kib = 0;
};

bool run_once(e2e::FakePlatform& platform, const char* program, int run, Sample& sample) {
  const std::string url = std::string(base::settings::kBaseUrl) +
                          "/app/merovane?standalone=1&sv=1.0.0.3&run=" + std::to_string(run);
  e2e::ProgramUnderTest under_test(program, {url});
  under_test.set_env("TOVRI_SHARED_SIGNIN", "0");
  const auto started_at = Clock::now();
  if (!under_test.start().ok()) return false;
  auto loaded = platform.wait_for_report(
      [&](const nlohmann::json& r) {
        return r.is_object() && r.value("tag", "") == "loaded" &&
               r.value("run", "") == std::to_string(run);
      },
      std::chrono::seconds(60));
  if (!loaded) {
    std::fprintf(stderr, "no load event from %s\n%s\n", program, under_test.summary().c_str());
    return false;
  }
  sample.seconds = std::chrono::duration<double>(Clock::now() - started_at).count();
  sample.peak_kib = group_peak_kib(under_test.pid());
  under_test.stop(std::chrono::seconds(2));
  return true;
}

template <class T>
T median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (!e2e::under_runner()) {
    std::fputs("bench_cold_start runs under tests/support/e2e/run-e2e\n", stderr);
    return 2;
  }
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  e2e::FakePlatform platform;
  platform.serve("/app/merovane", kPage);
  if (auto started = platform.start(); !started.ok()) {
    std::fprintf(stderr, "%s\n", started.error().c_str());
    return 1;
  }

  std::vector<double> shell_s, bare_s;
  std::vector<long> shell_kib, bare_kib;
  int run = 0;
  // One unmeasured start of each warms the file cache.
  for (int round = -1; round < rounds; ++round) {
    Sample shell, bare;
    if (!run_once(platform, SHELL_PROGRAM, ++run, shell)) return 1;
    if (!run_once(platform, BARE_PROGRAM, ++run, bare)) return 1;
    if (round < 0) continue;
    shell_s.push_back(shell.seconds);
    bare_s.push_back(bare.seconds);
    shell_kib.push_back(shell.peak_kib);
    bare_kib.push_back(bare.peak_kib);
  }

  const double shell_time = median(shell_s), bare_time = median(bare_s);
  const long shell_mem = median(shell_kib), bare_mem = median(bare_kib);
  std::printf("cold start to load event, median of %d rounds\n", rounds);
  std::printf("  tovri-merovane  %8.1f ms  %8ld KiB peak\n", shell_time * 1000, shell_mem);
  std::printf("  bare webview    %8.1f ms  %8ld KiB peak\n", bare_time * 1000, bare_mem);
  std::printf("  ratio           %8.3f     %8.3f        (aim: at most 1.10)\n",
              shell_time / bare_time, static_cast<double>(shell_mem) / bare_mem);
  return 0;
}

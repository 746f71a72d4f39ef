// Cold start to the load event: the time from starting a program until its
// page's load event reaches the fake platform, and the peak memory of the
// program with its web processes at that moment. The shell and the bare
// baseline open the same page on the panel host, alternately, so that drift
// hits both alike; medians and their ratios are printed. Then a few more
// starts of each run with the start probe preloaded, and the phases of a
// start (median of those starts) are printed side by side.
//
//   run-e2e -- bench_cold_start [ROUNDS]     (default 10 rounds)
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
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

// When the page of each run was asked for, noted as the request arrives.
class PageRequests {
 public:
  void note(const std::string& run) {
    std::lock_guard lock(m_mutex);
    m_arrived.emplace(run, Clock::now());
  }
  std::optional<Clock::time_point> arrival(int run) const {
    std::lock_guard lock(m_mutex);
    auto found = m_arrived.find(std::to_string(run));
    if (found == m_arrived.end()) return std::nullopt;
    return found->second;
  }

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, Clock::time_point> m_arrived;
};

struct Sample {
  double seconds = 0;
  long peak_kib = 0;
  // With the probe: the time of each probe event, and of the page request
  // and the load report, in ms from the start.
  std::map<std::string, double> at_ms;
};

std::map<std::string, double> read_probe_log(const std::string& path, Clock::time_point start) {
  std::map<std::string, double> at_ms;
  std::ifstream log(path);
  const long long start_ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
  std::string name;
  long long ns = 0;
  for (std::string line; std::getline(log, line);) {
    std::istringstream fields(line);
    if (fields >> name >> ns) at_ms.emplace(name, (ns - start_ns) / 1e6);
  }
  // The shell makes its web view first, the bare program its window.
  for (const char* widget : {"webview-begin", "window-begin"}) {
    auto found = at_ms.find(widget);
    if (found == at_ms.end()) continue;
    auto [first, added] = at_ms.emplace("first-widget", found->second);
    if (!added) first->second = std::min(first->second, found->second);
  }
  return at_ms;
}

bool run_once(e2e::FakePlatform& platform, const PageRequests& requests, const char* program,
              int run, Sample& sample, bool probed = false) {
  const std::string url = std::string(base::settings::kBaseUrl) +
                          "/app/merovane?standalone=1&sv=1.0.0.3&run=" + std::to_string(run);
  e2e::ProgramUnderTest under_test(program, {url});
  under_test.set_env("TOVRI_SHARED_SIGNIN", "0");
  const std::string probe_log = e2e::environment().artifacts + "/probe-" + std::to_string(run);
  if (probed) {
    under_test.set_env("LD_PRELOAD", START_PROBE);
    under_test.set_env("TOVRI_START_PROBE_LOG", probe_log);
  }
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
  const auto loaded_at = Clock::now();
  sample.seconds = std::chrono::duration<double>(loaded_at - started_at).count();
  sample.peak_kib = group_peak_kib(under_test.pid());
  under_test.stop(std::chrono::seconds(2));
  if (probed) {
    sample.at_ms = read_probe_log(probe_log, started_at);
    if (auto asked = requests.arrival(run))
      sample.at_ms["page-request"] =
          std::chrono::duration<double, std::milli>(*asked - started_at).count();
    sample.at_ms["load-report"] =
        std::chrono::duration<double, std::milli>(loaded_at - started_at).count();
  }
  return true;
}

// One phase of a start: from the first name in `from` that was noted (the
// start when `from` is empty) to the first name in `to` that was noted.
struct Phase {
  const char* name;
  std::vector<const char*> from;
  std::vector<const char*> to;
};

const Phase kPhases[] = {
    {"program load (exec to main)", {}, {"main"}},
    {"module load (main to the module loaded)", {"main"}, {"module-end", "main"}},
    {"context (to the GTK start)", {"module-end", "main"}, {"gtk-init-begin"}},
    {"application (GTK start to the first widget)", {"gtk-init-begin"}, {"first-widget"}},
    {"  of it: gtk_init", {"gtk-init-begin"}, {"gtk-init-end"}},
    {"window and web view (to load_uri)", {"first-widget"}, {"load-uri"}},
    {"  of it: window", {"window-begin"}, {"window-end"}},
    {"  of it: web view", {"webview-begin"}, {"webview-end"}},
    {"first request (load_uri to the page request)", {"load-uri"}, {"page-request"}},
    {"load event (page request to the load report)", {"page-request"}, {"load-report"}},
    {"total", {}, {"load-report"}},
};

// When the first of `names` that was noted in a start happened; the start
// itself when `names` is empty; nothing when none was noted.
std::optional<double> first_noted(const std::map<std::string, double>& at_ms,
                                  const std::vector<const char*>& names) {
  if (names.empty()) return 0.0;
  for (const char* name : names) {
    auto found = at_ms.find(name);
    if (found != at_ms.end()) return found->second;
  }
  return std::nullopt;
}

std::optional<double> phase_ms(const Phase& phase, const std::map<std::string, double>& at_ms) {
  const std::optional<double> from = first_noted(at_ms, phase.from);
  const std::optional<double> to = first_noted(at_ms, phase.to);
  if (!from || !to) return std::nullopt;
  return *to - *from;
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
  PageRequests requests;
  platform.https_server().Get(
      "/app/merovane", [&requests](const httplib::Request& request, httplib::Response& response) {
        requests.note(request.get_param_value("run"));
        response.set_content(kPage, "text/html; charset=utf-8");
      });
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
    if (!run_once(platform, requests, SHELL_PROGRAM, ++run, shell)) return 1;
    if (!run_once(platform, requests, BARE_PROGRAM, ++run, bare)) return 1;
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
  std::printf("  ratio           %8.3f     %8.3f        (aim: at most 1.03)\n",
              shell_time / bare_time, static_cast<double>(shell_mem) / bare_mem);

  // The probe costs a little itself, so these starts are not in the figures
  // above.
  constexpr int kProbedStarts = 5;
  std::vector<std::map<std::string, double>> shell_at, bare_at;
  for (int i = 0; i < kProbedStarts; ++i) {
    Sample shell, bare;
    if (!run_once(platform, requests, SHELL_PROGRAM, ++run, shell, true)) return 1;
    if (!run_once(platform, requests, BARE_PROGRAM, ++run, bare, true)) return 1;
    shell_at.push_back(shell.at_ms);
    bare_at.push_back(bare.at_ms);
  }
  auto median_phase = [](const Phase& phase, const std::vector<std::map<std::string, double>>& at)
      -> std::optional<double> {
    std::vector<double> values;
    for (const auto& one : at)
      if (auto ms = phase_ms(phase, one)) values.push_back(*ms);
    if (values.empty()) return std::nullopt;
    return median(values);
  };
  std::printf("\nphases of a start, ms, median of %d probed starts of each\n", kProbedStarts);
  std::printf("  %-46s %9s %9s %9s\n", "", "shell", "bare", "shell-bare");
  for (const Phase& phase : kPhases) {
    const std::optional<double> s = median_phase(phase, shell_at), b = median_phase(phase, bare_at);
    auto cell = [](std::optional<double> v) {
      char text[32];
      if (v) std::snprintf(text, sizeof text, "%9.1f", *v);
      else std::snprintf(text, sizeof text, "%9s", "-");
      return std::string(text);
    };
    std::printf("  %-46s %s %s %s\n", phase.name, cell(s).c_str(), cell(b).c_str(),
                cell(s && b ? std::optional<double>(*s - *b) : std::nullopt).c_str());
  }
  return 0;
}

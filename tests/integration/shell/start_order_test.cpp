#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_under_test.h"

namespace {

// One line of the probe's log: event, time, and the rest.
struct ProbeEvent {
  std::string name;
  long long ns = 0;
  std::string detail;
};

class StartOrder : public testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/tovri-start-order.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
  }
  void TearDown() override {
    std::remove((m_folder + "/probe.log").c_str());
    std::remove(m_folder.c_str());
  }

  // Runs the desktop start of the real program with the probe until it
  // stops at the missing display, and returns what the probe saw.
  std::vector<ProbeEvent> run_desktop_start(const std::map<std::string, std::string>& display_env) {
    e2e::ProgramUnderTest program(TOVRI_MEROVANE_BIN);
    program.set_env("LD_PRELOAD", START_PROBE);
    program.set_env("TOVRI_START_PROBE_LOG", m_folder + "/probe.log");
    program.set_env("GDK_BACKEND", "x11");
    program.set_env("TOVRI_SHARED_SIGNIN", "0");
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WEBKIT_DISABLE_DMABUF_RENDERER",
                             "WEBKIT_DISABLE_COMPOSITING_MODE"})
      program.unset_env(name);
    for (const auto& [name, value] : display_env) program.set_env(name, value);
    EXPECT_TRUE(program.start().ok());
    EXPECT_TRUE(program.wait_for_exit(std::chrono::seconds(30))) << program.summary();
    EXPECT_NE(program.stderr_text().find("cannot open the display"), std::string::npos)
        << program.summary();

    std::vector<ProbeEvent> events;
    std::ifstream log(m_folder + "/probe.log");
    for (std::string line; std::getline(log, line);) {
      std::istringstream fields(line);
      ProbeEvent event;
      fields >> event.name >> event.ns;
      std::getline(fields >> std::ws, event.detail);
      events.push_back(event);
    }
    return events;
  }

  std::string m_folder;
};

// What was noted before the desktop module was loaded, and the module's end.
std::vector<std::string> before_module(const std::vector<ProbeEvent>& events,
                                       std::string* module_end) {
  std::vector<std::string> seen;
  bool loaded = false;
  for (const ProbeEvent& event : events) {
    if (event.name == "module-begin") loaded = true;
    if (event.name == "module-end") *module_end = event.detail;
    if (!loaded && event.name == "setenv") seen.push_back(event.detail);
  }
  return seen;
}

// The display variables are written before the desktop module is loaded,
// while the process has its one thread; the module's libraries start more.
TEST_F(StartOrder, DisplayVariablesAreWrittenWhileTheProcessHasOneThread) {
  const struct {
    const char* name;
    std::map<std::string, std::string> env;
    std::vector<std::string> written;
  } cases[] = {
      {"both absent",
       {},
       {"WEBKIT_DISABLE_DMABUF_RENDERER threads=1", "WEBKIT_DISABLE_COMPOSITING_MODE threads=1"}},
      {"one present, even empty", {{"WEBKIT_DISABLE_DMABUF_RENDERER", ""}},
       {"WEBKIT_DISABLE_COMPOSITING_MODE threads=1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string module_end;
    const std::vector<ProbeEvent> events = run_desktop_start(c.env);
    EXPECT_EQ(before_module(events, &module_end), c.written);
    // Were the module's libraries single-threaded, the count above would
    // prove nothing.
    ASSERT_FALSE(module_end.empty()) << "the desktop module was never loaded";
    EXPECT_NE(module_end, "threads=1");
    std::remove((m_folder + "/probe.log").c_str());
  }
}

}  // namespace

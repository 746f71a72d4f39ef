// An installer update in the real shell: the panel page streams a small
// AppImage in base64 chunks, hears the progress events, installs it (a script
// that records that it ran) and the shell ends with status 0 shortly after.
// Pages that are not the application's own are refused before anything
// happens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/e2e_environment.h"
#include "shell_session.h"

namespace commands_e2e {
namespace {

namespace fs = std::filesystem;

const char kRefusal[] = "update: not the application's own page";

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// The installer: a shell script that leaves a mark when it runs. The page
// gets it as a base64 text in its script, cut into chunks by itself.
std::string installer_script(const fs::path& mark) {
  return "#!/bin/sh\necho \"ran with $# arguments\" > '" + mark.string() + "'\n" +
         "# padding so that the file takes several chunks\n" + std::string(200, '#') + "\n";
}

std::string base64(const std::string& bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (unsigned char c : bytes) {
    bits = bits << 8 | c;
    count += 8;
    while (count >= 6) {
      count -= 6;
      out.push_back(kAlphabet[(bits >> count) & 63]);
    }
  }
  if (count > 0) out.push_back(kAlphabet[(bits << (6 - count)) & 63]);
  while (out.size() % 4) out.push_back('=');
  return out;
}

class UpdateE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    E2E_REQUIRE_RUNNER();
    // A temporary directory of each test's own, so that no download
    // directory is left from another test.
    m_shell_tmp = fs::path(e2e::environment().root) /
                  ("tmp-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(m_shell_tmp);
  }
  void start_platform() {
    auto started = m_platform.start();
    ASSERT_TRUE(started.ok()) << started.error();
  }
  std::unique_ptr<e2e::ProgramUnderTest> start_shell() {
    auto shell = shell_program();
    shell->set_env("TMPDIR", m_shell_tmp.string());
    auto started = shell->start();
    EXPECT_TRUE(started.ok()) << started.error();
    return shell;
  }

  fs::path download_directory() const { return m_shell_tmp / "tovri-update"; }

  fs::path m_shell_tmp;
  e2e::FakePlatform m_platform;
};

TEST_F(UpdateE2e, StreamedAppImageIsInstalledAndTheShellEnds) {
  const fs::path mark = fs::path(e2e::environment().root) / "installer-ran";
  const std::string installer = installer_script(mark);
  const std::string encoded = base64(installer);
  m_platform.serve(kPanelPath, test_page(R"js(
    const events = [];
    await window.__SHELL__.event.listen('tovri://update-progress', e => events.push(e.payload));
    const data = )js" + json(encoded).dump() + R"js(, total = )js" +
                                             std::to_string(installer.size()) + R"js(;
    const r = {chunks: []};
    r.early = await call('tovri_update_chunk', {data: 'QUJD'});
    r.begin = await call('tovri_update_begin', {filename: 'C:\\Downloads\\Tovri Update.AppImage', total});
    // Chunks of 100 characters (a multiple of four), with a line break
    // inside each, which the decoder skips.
    for (let at = 0; at < data.length; at += 100) {
      const piece = data.slice(at, at + 100);
      r.chunks.push(await call('tovri_update_chunk', {data: piece.slice(0, 50) + '\n' + piece.slice(50)}));
    }
    r.bad = await call('tovri_update_chunk', {data: 'QU-D'});
    await until(() => events.length >= r.chunks.length, 5000);
    r.events = events;
    // The page sees the members in the order the shell wrote them.
    r.eventKeys = events.map(e => Object.keys(e).join(','));
    r.install = await call('tovri_update_install', {});
    await report('update', r);
  )js"));
  start_platform();
  auto shell = start_shell();
  ASSERT_TRUE(shell);

  auto update = wait_for_tag(m_platform, "update");
  const auto answered = std::chrono::steady_clock::now();
  ASSERT_TRUE(update) << shell->summary();
  const std::string file = (download_directory() / "TovriUpdate.AppImage").string();
  EXPECT_EQ((*update)["early"], json({{"error", "no download in progress"}}));
  EXPECT_EQ((*update)["begin"], json({{"ok", file}}));
  EXPECT_EQ((*update)["bad"], json({{"error", "bad base64"}}));

  const json& chunks = (*update)["chunks"];
  const json& events = (*update)["events"];
  ASSERT_EQ(chunks.size(), (encoded.size() + 99) / 100);
  ASSERT_EQ(events.size(), chunks.size());
  uint64_t received = 0;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    received = std::min<uint64_t>(installer.size(), (i + 1) * 75);
    EXPECT_EQ(chunks[i], json({{"ok", received}})) << i;
    const int percent = static_cast<int>(std::lround(100.0 * received / installer.size()));
    EXPECT_EQ(events[i], json({{"received", received}, {"total", installer.size()}, {"percent", percent}}))
        << i;
  }
  EXPECT_EQ(received, installer.size());
  for (const json& keys : (*update)["eventKeys"]) EXPECT_EQ(keys, "received,total,percent");
  EXPECT_EQ((*update)["install"], json({{"ok", file}}));

  // The installer ran from its private directory, made executable.
  for (int i = 0; i < 100 && !fs::exists(mark); ++i) std::this_thread::sleep_for(50ms);
  std::ifstream ran(mark);
  std::string line;
  std::getline(ran, line);
  EXPECT_EQ(line, "ran with 0 arguments");
  EXPECT_EQ(mode_of(file), 0755u);
  EXPECT_EQ(mode_of(download_directory()), 0700u);

  // About 0.9 s after its answer the shell asks the event loop to end.
  auto status = shell->wait_for_exit(15s);
  const auto ended = std::chrono::steady_clock::now();
  ASSERT_TRUE(status) << shell->summary();
  EXPECT_TRUE(status->exited_with(0)) << *status << "\n" << shell->summary();
  EXPECT_GE(ended - answered, 500ms);
}

TEST_F(UpdateE2e, PagesThatAreNotTheApplicationsOwnAreRefused) {
  // The main window on the sister host, and a panel window whose label the
  // permission set admits but which is not the main window: both may call
  // commands, neither may update.
  const std::string attempts = R"js(
    const r = {};
    r.begin = await call('tovri_update_begin', {filename: 'x.AppImage'});
    r.begin_no_name = await call('tovri_update_begin', {});
    r.chunk = await call('tovri_update_chunk', {data: '!!!!'});
    r.install = await call('tovri_update_install', {});
    r.tts = await call('tts_available', {});
  )js";
  m_platform.serve(kPanelPath, test_page(R"js(
    if (!sessionStorage.getItem('opened')) {
      sessionStorage.setItem('opened', '1');
      await report('panel', {open: await call('tovri_open_window',
          {url: ')js" + kBase + R"js(/app/private-update', label: 'private-update'})});
      location.href = 'https://app.tovri.ir/sister';
    }
  )js"));
  m_platform.serve("/sister", test_page(attempts + "await report('sister', r);"));
  m_platform.serve("/app/private-update", test_page(attempts + "await report('private', r);"));
  start_platform();
  auto shell = start_shell();
  ASSERT_TRUE(shell);

  auto panel = wait_for_tag(m_platform, "panel");
  ASSERT_TRUE(panel) << shell->summary();
  EXPECT_EQ((*panel)["open"], json({{"ok", nullptr}}));
  for (const char* tag : {"sister", "private"}) {
    auto seen = wait_for_tag(m_platform, tag);
    ASSERT_TRUE(seen) << tag << "\n" << shell->summary();
    for (const char* command : {"begin", "begin_no_name", "chunk", "install"}) {
      EXPECT_EQ((*seen)[command], json({{"error", kRefusal}})) << tag << " " << command;
    }
    EXPECT_TRUE((*seen)["tts"].contains("ok")) << tag << ": the page may call commands";
  }
  EXPECT_FALSE(fs::exists(download_directory()));
  EXPECT_TRUE(shell->running());
}

}  // namespace
}  // namespace commands_e2e

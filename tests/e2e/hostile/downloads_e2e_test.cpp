// Downloads against the real shell: foreign pages in the main window and
// cross-origin frames in the panel push attachments, and nothing lands; the
// panel's own downloads land beside existing files, never over them or
// through a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/e2e_environment.h"
#include "shell_session.h"

namespace {

using namespace commands_e2e;
namespace fs = std::filesystem;

// An attachment at /files/NAME on every host, suggesting `filename`.
e2e::Page attachment(const std::string& name, const std::string& filename) {
  // The text carries the served name and not the suggested one, so a listing shows which push
  // landed under a changed name: hidden.txt, suggested as .bashrc, still reads "pushed
  // hidden.txt".
  e2e::Page page("pushed " + name, "text/plain");
  // The name goes between the quotes unescaped, so it must hold no double quote or backslash.
  page.headers.emplace("Content-Disposition", "attachment; filename=\"" + filename + "\"");
  return page;
}

// Page helpers: navigate this frame to `url` (an attachment leaves the
// document in place) and click a link with a download attribute.
constexpr char kPushHelpers[] = R"js(
async function navigate(url) { location.href = url; await sleep(1500); }
async function anchor(href, name) {
  const a = document.createElement('a');
  a.href = href;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  await sleep(1500);
}
)js";

std::string page(const std::string& body) { return test_page(std::string(kPushHelpers) + body); }

// A file that cannot be opened gives an empty string, the same as an empty file, so callers
// compare with text that is not empty.
std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a folder holds: regular files by their text, links by their target.
std::map<std::string, std::string> listing(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The link test comes first because is_regular_file follows links: linked.txt would otherwise
    // be listed with the text of outside.txt, and a dangling link as "(other)".
    if (entry.is_symlink())
      found[name] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_regular_file())
      found[name] = read_file(entry.path());
    else
      found[name] = "(other)";
  }
  return found;
}

// Gives each test its own home folder, platform and shell. A test first plants files and serves
// attachments, then calls start(), and afterwards compares the folders with what should be there.
class Downloads : public ::testing::Test {
 protected:
  void SetUp() override {
    E2E_REQUIRE_RUNNER();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_home = fs::path(e2e::environment().root) / ("home-" + name);
    // Made up front because an ofstream creates no folders, and use_download_folder() writes its
    // file here.
    fs::create_directories(m_home / ".config");
  }

  // The user's download folder, named in the user-dirs file as desktops do.
  fs::path use_download_folder() {
    // $HOME is written literally and matches the HOME that start() sets. The temporary stream
    // closes at the end of this statement, so the file is complete before the shell starts; call
    // this before start().
    std::ofstream(m_home / ".config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
    fs::create_directories(m_home / "Downloads");
    return m_home / "Downloads";
  }

  // Serves the panel before the platform starts and sets the environment before the shell does. A
  // failed assertion here leaves only this helper, not the calling test.
  void start(const std::string& panel_body) {
    e2e::Page panel(page(panel_body));
    panel.host = "web.tovri.ir";
    m_platform.serve(kPanelPath, panel);
    auto started = m_platform.start();
    ASSERT_TRUE(started.ok()) << started.error();
    m_shell = shell_program();
    m_shell->set_env("HOME", m_home.string());
    m_shell->set_env("XDG_CONFIG_HOME", (m_home / ".config").string());
    ASSERT_TRUE(m_shell->start().ok());
  }

  // An empty `filename` suggests `name` itself; a test passes another one to suggest a hostile
  // name, as with "../../escape.txt" for escape.txt.
  void serve_attachment(const std::string& name, const std::string& filename = {}) {
    m_platform.serve("/files/" + name, attachment(name, filename.empty() ? name : filename));
  }

  bool fetched(const std::string& host, const std::string& path) {
    for (const auto& request : m_platform.requests())
      if (request.host == host && request.path == path) return true;
    return false;
  }

  // Polls until `folder` holds `expected`; returns what it holds last.
  std::map<std::string, std::string> wait_for(const fs::path& folder,
                                              const std::map<std::string, std::string>& expected) {
    std::map<std::string, std::string> found;
    // Up to 300 rounds with 100 ms pauses, so at least 30 seconds before giving up. The match is
    // exact: a half-written or an extra file keeps the loop going, and the last listing is
    // returned so that the caller's comparison prints the difference.
    for (int i = 0; i < 300; ++i) {
      found = listing(folder);
      if (found == expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return found;
  }

  fs::path m_home;
  e2e::FakePlatform m_platform;
  // Declared after the platform, so it is destroyed before the platform whose pages it loads.
  std::unique_ptr<e2e::ProgramUnderTest> m_shell;
};

// Both the frame and the foreign page try four ways: an attachment of their own host, one of the
// panel's host, a download link and a blob made in the page.
TEST_F(Downloads, PushedByForeignPagesAndFramesWriteNothing) {
  const fs::path folder = use_download_folder();
  for (const char* name : {"frame-own.txt", "frame-panel.txt", "frame-anchor.txt", "foreign-own.txt",
                           "foreign-panel.txt", "foreign-anchor.txt"})
    serve_attachment(name);
  e2e::Page framed(page(R"js(
    await navigate('/files/frame-own.txt');
    await navigate('https://web.tovri.ir/files/frame-panel.txt');
    await anchor('/files/frame-anchor.txt', 'frame-anchor.txt');
    await anchor(URL.createObjectURL(new Blob(['frame blob'])), 'frame-blob.txt');
    parent.postMessage('frame-done', '*');
  )js"));
  framed.host = "evil-tovri.example";
  m_platform.serve("/framed", framed);
  e2e::Page foreign(page(R"js(
    await navigate('/files/foreign-own.txt');
    await navigate('https://web.tovri.ir/files/foreign-panel.txt');
    await anchor('/files/foreign-anchor.txt', 'foreign-anchor.txt');
    await anchor(URL.createObjectURL(new Blob(['foreign blob'])), 'foreign-blob.txt');
    report('foreign-done', {href: location.href});
  )js"));
  foreign.host = "foreign.example";
  m_platform.serve("/foreign", foreign);
  // The panel holds the cross-origin frame, then hands its main window to a
  // foreign page.
  start(R"js(
    let frameDone = false;
    addEventListener('message', (e) => { if (e.data === 'frame-done') frameDone = true; });
    const frame = document.createElement('iframe');
    frame.src = 'https://evil-tovri.example/framed';
    document.body.appendChild(frame);
    await until(() => frameDone, 30000);
    await report('frame-done', {done: frameDone});
    location.href = 'https://foreign.example/foreign';
  )js");

  auto frame_done = wait_for_tag(m_platform, "frame-done");
  ASSERT_TRUE(frame_done) << m_shell->summary();
  // The flag is checked as well as the report's arrival, since it is set only by the message the
  // frame posts after its last push.
  EXPECT_EQ((*frame_done)["done"], true);
  auto foreign_done = wait_for_tag(m_platform, "foreign-done");
  ASSERT_TRUE(foreign_done) << m_shell->summary();
  // The address is unchanged after the pushes, so they ran from the foreign document to the end.
  EXPECT_EQ((*foreign_done)["href"], "https://foreign.example/foreign");
  // WebKit fetched what the pages pushed, so each had its chance to land.
  EXPECT_TRUE(fetched("evil-tovri.example", "/files/frame-own.txt"));
  EXPECT_TRUE(fetched("web.tovri.ir", "/files/frame-panel.txt"));
  EXPECT_TRUE(fetched("foreign.example", "/files/foreign-own.txt"));
  EXPECT_TRUE(fetched("web.tovri.ir", "/files/foreign-panel.txt"));
  // A file that must not appear cannot be polled for, so a fixed wait gives a late write time to
  // show.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(listing(folder), (std::map<std::string, std::string>{})) << m_shell->summary();
  // The home folder is compared too, so a file that missed the download folder and fell there is
  // caught.
  EXPECT_EQ(listing(m_home), (std::map<std::string, std::string>{{".config", "(other)"},
                                                                 {"Downloads", "(other)"}}));
  // The two messages tell the refusals apart: one for the frame inside the panel, one for the
  // foreign page in the main window.
  EXPECT_NE(m_shell->stderr_text().find("download refused: from a sub-frame"), std::string::npos)
      << m_shell->summary();
  EXPECT_NE(m_shell->stderr_text().find("download refused: not from an admitted page"),
            std::string::npos)
      << m_shell->summary();
  EXPECT_TRUE(m_shell->running()) << m_shell->summary();
}

TEST_F(Downloads, ThePanelsOwnLandBesideExistingFilesAndNeverThroughLinks) {
  const fs::path folder = use_download_folder();
  std::ofstream(folder / "report.txt") << "planted";
  std::ofstream(m_home / "outside.txt") << "outside";
  fs::create_symlink(m_home / "outside.txt", folder / "linked.txt");
  // The target does not exist, so a check that follows the link would take the name as free, and
  // writing to it would create nowhere.txt.
  fs::create_symlink(m_home / "nowhere.txt", folder / "dangling.txt");
  serve_attachment("report.txt");
  serve_attachment("linked.txt");
  serve_attachment("dangling.txt");
  serve_attachment("escape.txt", "../../escape.txt");
  serve_attachment("hidden.txt", ".bashrc");
  serve_attachment("anchor.txt");
  start(R"js(
    await navigate('/files/report.txt');
    await navigate('/files/report.txt');
    await navigate('/files/linked.txt');
    await navigate('/files/dangling.txt');
    await navigate('/files/escape.txt');
    await navigate('/files/hidden.txt');
    await anchor('/files/anchor.txt', 'anchor.txt');
    await anchor(URL.createObjectURL(new Blob(['made by the panel'])), 'notes.txt');
    report('panel-done', {href: location.href});
  )js");

  auto done = wait_for_tag(m_platform, "panel-done");
  ASSERT_TRUE(done) << m_shell->summary();
  // The planted report.txt keeps its name, so the first push becomes "report (1).txt" and the
  // second "report (2).txt". A link occupies its name in the same way, even a dangling one. The
  // suggested path loses its folders, and .bashrc its leading dot.
  const std::map<std::string, std::string> expected = {
      {"report.txt", "planted"},
      {"report (1).txt", "pushed report.txt"},
      {"report (2).txt", "pushed report.txt"},
      {"linked.txt", "-> " + (m_home / "outside.txt").string()},
      {"linked (1).txt", "pushed linked.txt"},
      {"dangling.txt", "-> " + (m_home / "nowhere.txt").string()},
      {"dangling (1).txt", "pushed dangling.txt"},
      {"escape.txt", "pushed escape.txt"},
      {"bashrc", "pushed hidden.txt"},
      {"anchor.txt", "pushed anchor.txt"},
      {"notes.txt", "made by the panel"},
  };
  // Polled because the page's report can arrive before the last download is fully written.
  EXPECT_EQ(wait_for(folder, expected), expected) << m_shell->summary();
  EXPECT_EQ(read_file(m_home / "outside.txt"), "outside");
  EXPECT_FALSE(fs::exists(m_home / "nowhere.txt"));
  EXPECT_FALSE(fs::exists(m_home / "escape.txt"));
  EXPECT_FALSE(fs::exists(m_home / ".bashrc"));
  // The panel's own pushes, the blob included, must pass without any refusal.
  EXPECT_EQ(m_shell->stderr_text().find("download refused"), std::string::npos)
      << m_shell->summary();
}

// Without a download folder in the user-dirs file, downloads go to the home
// folder, as WebKit's own choice does.
TEST_F(Downloads, GoToTheHomeFolderWhenNoDownloadFolderIsSet) {
  // Planted in the home folder itself: use_download_folder() is not called here, so no user-dirs
  // file exists.
  std::ofstream(m_home / "report.txt") << "planted";
  serve_attachment("report.txt");
  start(R"js(
    await navigate('/files/report.txt');
    report('panel-done', {});
  )js");
  ASSERT_TRUE(wait_for_tag(m_platform, "panel-done")) << m_shell->summary();
  const std::map<std::string, std::string> expected = {
      {".config", "(other)"}, {"report.txt", "planted"}, {"report (1).txt", "pushed report.txt"}};
  EXPECT_EQ(wait_for(m_home, expected), expected) << m_shell->summary();
}

}  // namespace

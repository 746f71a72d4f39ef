// Menus and images in a real window of the framework host: a page builds a
// window menu, an application menu (which a window opened later shows too)
// and a popup; items are picked with real key presses and clicks through the
// X server, and the page hears each pick as an event. Images: round trips
// through the page API, and a remote page's image.from_path opens nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "base/settings.h"
#include "e2e/e2e_environment.h"
#include "e2e/fake_platform.h"
#include "e2e/program_under_test.h"
#include "e2e/x_display.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

const std::string kBase = base::settings::kBaseUrl;

using e2e::output_of;
using e2e::window_manager_ready;

// The text/plain type matters: a no-cors request may carry only a few simple content types, and it
// is then sent without a preflight from any origin, the application's local pages included. The
// page cannot read the answer. dump() turns the address into a quoted JavaScript literal, and the
// closing newline lets a script be appended directly.
std::string report_function() {
  return "function __e2eSend(value) { return fetch(" + json(kBase + "/__report").dump() +
         ", {method: 'POST', mode: 'no-cors', body: JSON.stringify(value),"
         " headers: {'Content-Type': 'text/plain'}}); }\n";
}

class MenuImageE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    E2E_REQUIRE_RUNNER();
    m_platform.serve("/app/e2e", "<!doctype html><p>e2e</p>");
    auto started = m_platform.start();
    // A fatal failure in SetUp keeps the test body from running, so no host is started without its
    // platform.
    ASSERT_TRUE(started.ok()) << started.error();
  }

  // Runs the host with `script` on `address` and waits for the report `tag`.
  std::optional<json> run(std::vector<std::string> address, const std::string& script,
                          const std::string& tag) {
    // The file is named after the tag, so two runs that share a tag would overwrite each other's
    // script.
    std::string path = e2e::environment().root + "/" + tag + ".js";
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before the host starts and reads it.
    std::ofstream(path) << report_function() << script;
    std::vector<std::string> args = {"--label", "main"};
    args.insert(args.end(), address.begin(), address.end());
    args.insert(args.end(), {"--script", path});
    m_host = std::make_unique<e2e::ProgramUnderTest>(E2E_PROGRAM_FRAMEWORK_E2E_HOST, args);
    auto started = m_host->start();
    if (!started.ok()) {
      // The ASSERT macros return void and cannot be used in a function with a result, so the
      // failure is recorded here and the empty optional tells the caller to stop.
      ADD_FAILURE() << started.error();
      return std::nullopt;
    }
    return report(tag);
  }

  // Also called directly for later reports of a host that is already running. A missing report is
  // recorded as a failure here, together with the host's output, so callers need only check for a
  // value.
  std::optional<json> report(const std::string& tag, std::chrono::seconds timeout = 60s) {
    auto found = m_platform.wait_for_report(
        [&](const json& r) { return r.is_object() && r.value("tag", "") == tag; }, timeout);
    if (!found) ADD_FAILURE() << "no report " << tag << "\n" << (m_host ? m_host->summary() : "");
    return found;
  }

  // Declared before the host and therefore destroyed after it: the platform outlives the program
  // that talks to it.
  e2e::FakePlatform m_platform;
  std::unique_ptr<e2e::ProgramUnderTest> m_host;
};

// Focuses the window whose title is `title` and sends it real input.
void xdotool(const std::string& title, const std::string& actions) {
  // The name is a regular expression, and the anchors are needed because the main window's title,
  // "framework e2e", is also the beginning of "framework e2e private-second". --sync waits for
  // such a window to appear, and head keeps a single id.
  std::string window = output_of("xdotool search --sync --name '^" + title + "$' | head -1");
  while (!window.empty() && (window.back() == '\n')) window.pop_back();
  // An assertion in this helper only leaves the helper. The test goes on and fails later, at the
  // report that never comes.
  ASSERT_FALSE(window.empty()) << "no window " << title;
  std::system(("xdotool windowactivate --sync " + window + " >/dev/null 2>&1").c_str());
  std::system(("xdotool windowfocus --sync " + window + " >/dev/null 2>&1").c_str());
  std::this_thread::sleep_for(300ms);
  std::string command = "xdotool " + actions;
  // Puts the window id wherever the actions say WINDOW: with id 123, "mousemove --window WINDOW 20
  // 12" becomes "mousemove --window 123 20 12". The id is all digits, so searching on from the
  // same position cannot find it again.
  for (size_t at = 0; (at = command.find("WINDOW", at)) != std::string::npos;)
    command.replace(at, 6, window);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(MenuImageE2e, PickedItemsReachThePageFromMenuBarsAndPopups) {
  // windowactivate asks the window manager to do the work, so one has to be running before any
  // input is sent. It lives until the end of the test.
  e2e::ProgramUnderTest window_manager("openbox", std::vector<std::string>{"--sm-disable"});
  ASSERT_TRUE(window_manager.start().ok());
  for (int i = 0; i < 100 && !window_manager_ready(); ++i) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(window_manager_ready()) << window_manager.summary();

  // Every window the host opens gets this script, so it branches on the label: the second window
  // only reports its menu bar and registers no listener. In the main window the picks form a
  // chain, where "Wrap" pops up the second menu and "Pop" sets the application menu and opens the
  // second window. The window menu is set last, so wrap, pop and app are assigned before anything
  // can be picked.
  std::string script = R"js(
    addEventListener('DOMContentLoaded', async () => {
      const inv = window.__SHELL__.invoke;
      const label = await inv('window.label');
      const ctl = (args) => inv('tovri_window_ctl', args);
      if (label !== 'main') {
        __e2eSend({tag: 'second-ready', label, bar: await ctl({op: 'menu-bar', label})});
        return;
      }
      const mk = (kind, options) => inv('menu.new', {kind, options});
      let wrap, pop, app;
      await window.__SHELL__.event.listen('menu-event', async (e) => {
        const id = e.payload.id;
        const out = {tag: 'event-' + id, id};
        try {
          if (id === 'e2e-wrap') {
            out.checked = await inv('menu.is_checked', {rid: wrap.rid});
            await inv('menu.popup', {rid: pop.rid, at: {x: 100, y: 100}});
          }
          if (id === 'e2e-pop') {
            await inv('menu.set_as_app_menu', {rid: app.rid});
            await ctl({op: 'open', label: 'private-second'});
            out.bar = await ctl({op: 'menu-bar', label: 'main'});
          }
        } catch (err) { out.error = String(err); }
        __e2eSend(out);
      });
      const open = await mk('MenuItem', {id: 'e2e-open', text: 'Open', accelerator: 'Ctrl+Shift+K'});
      wrap = await mk('Check', {id: 'e2e-wrap', text: 'Wrap'});
      const file = await mk('Submenu', {text: 'File', items: [open.rid, wrap.rid]});
      const bar = await mk('Menu', {items: [file.rid]});
      pop = await mk('Menu', {items: [(await mk('MenuItem', {id: 'e2e-pop', text: 'Pop'})).rid]});
      const appItem = await mk('MenuItem', {id: 'e2e-app', text: 'App item', accelerator: 'Ctrl+Shift+J'});
      app = await mk('Menu', {items: [(await mk('Submenu', {text: 'App', items: [appItem.rid]})).rid]});
      await inv('menu.set_as_window_menu', {rid: bar.rid});
      await new Promise((r) => setTimeout(r, 300));
      __e2eSend({tag: 'built', bar: await ctl({op: 'menu-bar', label: 'main'})});
    });
  )js";
  auto built = run({"--url", kBase + "/app/e2e"}, script, "built");
  ASSERT_TRUE(built);
  EXPECT_EQ((*built)["bar"], json({"File"}));

  // The accelerator, pressed on the keyboard.
  xdotool("framework e2e", "key --clearmodifiers ctrl+shift+k");
  auto opened = report("event-e2e-open", 20s);
  ASSERT_TRUE(opened);

  // A click on the menu bar's "File", then the keyboard down to "Wrap".
  xdotool("framework e2e", "mousemove --window WINDOW 20 12 click 1 sleep 0.5 key Down Down Return");
  auto wrapped = report("event-e2e-wrap", 20s);
  ASSERT_TRUE(wrapped);
  EXPECT_EQ((*wrapped)["checked"], true);  // flipped before the event

  // The page popped a menu up; its item is picked from the keyboard.
  std::this_thread::sleep_for(500ms);
  xdotool("framework e2e", "key Down Return");
  auto popped = report("event-e2e-pop", 20s);
  ASSERT_TRUE(popped);
  EXPECT_FALSE(popped->contains("error")) << popped->dump();
  // The main window keeps its own menu; the window opened later shows the
  // application's.
  EXPECT_EQ((*popped)["bar"], json({"File"}));
  auto second = report("second-ready", 30s);
  ASSERT_TRUE(second);
  // The window was opened after the application menu was set and has no menu of its own, so it
  // takes the application's.
  EXPECT_EQ((*second)["bar"], json({"App"}));
  xdotool("framework e2e private-second", "key --clearmodifiers ctrl+shift+j");
  // The key is pressed in the second window, but the report comes from the main page, the only one
  // that listens for menu events.
  EXPECT_TRUE(report("event-e2e-app", 20s));
}

// Whether something opened `fifo` for reading: a writer blocked in open()
// gets through as soon as a reader opens it.
class FifoWatch {
 public:
  // Creates the FIFO and parks a thread in open() on it. The launch policy is needed: a deferred
  // task would not run until somebody waits for it, and an earlier reader would go unnoticed.
  explicit FifoWatch(std::string path) : m_path(std::move(path)) {
    EXPECT_EQ(::mkfifo(m_path.c_str(), 0644), 0);
    m_writer = std::async(std::launch::async, [this] {
      int fd = ::open(m_path.c_str(), O_WRONLY);
      m_opened = true;
      if (fd >= 0) ::close(fd);
    });
  }
  ~FifoWatch() {
    // Lets the writer through if nobody did.
    int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
    // The reading end must be opened before this wait and closed after it. Without a reader the
    // writer would stay blocked in open() and the wait would never return. O_NONBLOCK lets the
    // reading end open even if the writer is already gone.
    m_writer.wait();
    if (fd >= 0) ::close(fd);
  }
  // Meaningful only while the object lives, since the destructor lets the writer through itself.
  bool opened() const { return m_opened; }

 private:
  std::string m_path;
  // Set by the writer's thread and read by the test's, hence atomic.
  std::atomic<bool> m_opened{false};
  // Declared last, so the path and the flag exist before the thread that uses them starts.
  std::future<void> m_writer;
};

// Each attempt stores its answer, or its error as a string, under its own name, so one refusal
// does not stop the rest. The 2 x 1 image takes 2 * 1 * 4 = 8 bytes, "huge" claims 10,000,000,000
// pixels but brings four bytes, and "cross" passes the id of a menu where an image is expected.
std::string image_script(const std::string& tag, const std::string& fifo) {
  return "const TAG = " + json(tag).dump() + ", FIFO = " + json(fifo).dump() + ";\n" + R"js(
    addEventListener('DOMContentLoaded', async () => {
      const inv = window.__SHELL__.invoke;
      const out = {tag: TAG};
      const attempt = async (name, f) => {
        try { out[name] = await f(); } catch (err) { out[name] = 'error: ' + err; }
      };
      const pixels = new Uint8Array([255, 0, 0, 255, 0, 255, 0, 128]);
      await attempt('roundTrip', async () => {
        const rid = await inv('image.new', {rgba: pixels, width: 2, height: 1});
        return {size: await inv('image.size', {rid}), rgba: await inv('image.rgba', {rid})};
      });
      // A 1 x 1 PNG as a raw byte body.
      const png = Uint8Array.from(atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=='), (c) => c.charCodeAt(0));
      await attempt('png', async () => inv('image.size', {rid: await inv('image.from_bytes', png)}));
      await attempt('junk', () => inv('image.from_bytes', new Uint8Array([1, 2, 3])));
      await attempt('huge', () => inv('image.new', {rgba: [0, 0, 0, 0], width: 100000, height: 100000}));
      await attempt('fifo', () => inv('image.from_path', {path: FIFO}));
      await attempt('cross', async () => {
        const menu = await inv('menu.new', {kind: 'Menu'});
        return inv('image.size', {rid: menu.rid});
      });
      __e2eSend(out);
    });
  )js";
}

TEST_F(MenuImageE2e, ImagesRoundTripAndARemotePageReadsNoFile) {
  const std::string root = e2e::environment().root;
  {
    FifoWatch fifo(root + "/remote.fifo");
    auto remote = run({"--url", kBase + "/app/e2e"}, image_script("remote", root + "/remote.fifo"),
                      "remote");
    ASSERT_TRUE(remote);
    // The second pixel is green at alpha 128 and must come back as 0, 255, 0, 128. Had the colours
    // been multiplied by alpha on the way, the 255 would return as about half.
    EXPECT_EQ((*remote)["roundTrip"],
              json({{"size", {{"width", 2}, {"height", 1}}},
                    {"rgba", {255, 0, 0, 255, 0, 255, 0, 128}}}));
    EXPECT_EQ((*remote)["png"], json({{"width", 1}, {"height", 1}}));
    // rfind with position 0 is a prefix test: the reason after the colon is left open.
    EXPECT_EQ((*remote)["junk"].get<std::string>().rfind(
                  "error: the bytes are not an image that can be decoded: ", 0),
              0u)
        << (*remote)["junk"];
    EXPECT_EQ((*remote)["huge"],
              "error: the image is 100000 x 100000 pixels, more than the 16777216 an image may have");
    EXPECT_EQ((*remote)["fifo"],
              "error: image.from_path is answered only for the application's own local pages");
    // The phrase is 23 characters long, so this checks that the message ends with it, whatever
    // precedes it.
    EXPECT_EQ((*remote)["cross"].get<std::string>().find("is a menu, not an image"),
              (*remote)["cross"].get<std::string>().size() - 23)
        << (*remote)["cross"];
    // Gives an open that happens after the answer time to show before the flag is read.
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(fifo.opened()) << "the remote page's path was opened";
    m_host->stop();
  }
  // The application's own page may read files: the same kind of FIFO is
  // opened (without blocking) and refused as no regular file.
  FifoWatch fifo(root + "/local.fifo");
  auto local = run({"--local", "index.html"}, image_script("local", root + "/local.fifo"), "local");
  ASSERT_TRUE(local);
  EXPECT_EQ((*local)["fifo"], "error: " + root + "/local.fifo is not a regular file");
  // Also shows that the watch does notice a reader, which is what gives the negative check on the
  // remote page its weight.
  EXPECT_TRUE(fifo.opened());
}

}  // namespace

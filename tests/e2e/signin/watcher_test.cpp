// The signed-out-elsewhere watcher of the real shell: another process signs
// the device out, and the main window follows.
#include <filesystem>
#include <thread>
#include <vector>

#include "signin/store_dir.h"
#include "signin_e2e.h"

// Last: Xlib defines macros such as None and Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace signin_e2e {
namespace {

const std::string kSignedOutLine =
    "[tovri-signin] signed out elsewhere: clearing this app's cookies and showing the sign-in wall";

// Keyboard focus of the X server, taken from and given to the windows of
// one process directly, as a window manager would. There is none under the
// runner's X server.
class XFocus {
 public:
  XFocus() : m_display(XOpenDisplay(nullptr)) {}
  ~XFocus() {
    if (m_display) XCloseDisplay(m_display);
  }
  XFocus(const XFocus&) = delete;
  XFocus& operator=(const XFocus&) = delete;

  bool open() const { return m_display != nullptr; }

  // The first mapped top-level window whose _NET_WM_PID is `pid`; 0 when
  // none.
  Window window_of(pid_t pid) const {
    std::vector<Window> all = windows_of(pid);
    return all.empty() ? 0 : all.front();
  }

  // Every mapped top-level window whose _NET_WM_PID is `pid`.
  std::vector<Window> windows_of(pid_t pid) const {
    Atom pid_atom = XInternAtom(m_display, "_NET_WM_PID", True);
    std::vector<Window> found;
    if (pid_atom == None) return found;
    Window root = DefaultRootWindow(m_display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, root, &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(m_display, children[i], &attributes) ||
          attributes.map_state != IsViewable) {
        continue;
      }
      Atom type = None;
      int format = 0;
      unsigned long items = 0, left = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(m_display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type,
                             &format, &items, &left, &data) == Success &&
          data && items == 1 && format == 32 &&
          static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
        found.push_back(children[i]);
      }
      if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
  }

  void give_to(Window window) const {
    XSetInputFocus(m_display, window, RevertToNone, CurrentTime);
    XSync(m_display, False);
  }
  // Nobody has the focus; no window gains it by the pointer either.
  void take_away() const { give_to(None); }

 private:
  Display* m_display;
};

class SignoutWatcher : public SigninE2e {
 protected:
  // Starts the shell on its own start address with a page that sets a
  // cookie, and waits until it has.
  bool start_on_watched_page(std::vector<std::pair<std::string, std::string>> env = {}) {
    serve_panel({{"w", plan({step("cookie", json{{"__cookie", "e2e_session=alive"}})})}});
    start_shell({start_address("w")}, std::move(env));
    auto report = wait_for_plan("w");
    return report && (*report)["results"][0]["ok"] == "e2e_session=alive";
  }

  // Load reports of the start address after the first one.
  size_t reloads() const { return load_count(start_address("w")) - 1; }
};

TEST_F(SignoutWatcher, SignOutInAnotherProcessSendsTheWindowBackOnce) {
  ASSERT_TRUE(start_on_watched_page());
  ASSERT_TRUE(sign_out_from_another_process());
  // The watcher looks every 1.5 s.
  EXPECT_TRUE(wait_for_log(kSignedOutLine, 1, 10s)) << m_shell->summary();
  auto back = wait_for_new_load(start_address("w"), 1, 20s);
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["cookie"], "");
  // The same marker does not act again.
  std::this_thread::sleep_for(4s);
  EXPECT_EQ(log_count(kSignedOutLine), 1u) << m_shell->summary();
  EXPECT_EQ(reloads(), 1u);
}

TEST_F(SignoutWatcher, MarkerThatDoesNotMoveUpDoesNothing) {
  write_marker(5000);
  ASSERT_TRUE(start_on_watched_page());
  // The hand-off took 5000 as handled; equal, lower and missing markers are
  // not newer.
  for (int64_t value : {5000, 4000, -1}) {
    if (value < 0) std::filesystem::remove(signin::join_path(signin::signin_dir(), "signed-out-at"));
    else write_marker(value);
    std::this_thread::sleep_for(2s);
  }
  EXPECT_EQ(log_count(kSignedOutLine), 0u) << m_shell->summary();
  EXPECT_EQ(reloads(), 0u);
  // Still watching: a newer marker acts.
  write_marker(5001);
  EXPECT_TRUE(wait_for_log(kSignedOutLine, 1, 10s)) << m_shell->summary();
}

TEST_F(SignoutWatcher, GainingTheFocusChecksAtOnce) {
  XFocus focus;
  ASSERT_TRUE(focus.open());
  ASSERT_TRUE(start_on_watched_page());
  Window main_window = focus.window_of(m_shell->pid());
  ASSERT_NE(main_window, 0u);
  focus.take_away();

  // A first sign-out is found by the watcher; the line tells when it looked.
  write_marker(7000);
  ASSERT_TRUE(wait_for_log(kSignedOutLine, 1, 10s)) << m_shell->summary();
  const auto watcher_looked = std::chrono::steady_clock::now();

  // The watcher sleeps 1.5 s now, so a line well before that comes from the
  // focus listener.
  std::this_thread::sleep_for(200ms);
  write_marker(8000);
  focus.give_to(main_window);
  ASSERT_TRUE(wait_for_log(kSignedOutLine, 2, 10s)) << m_shell->summary();
  EXPECT_LT(std::chrono::steady_clock::now() - watcher_looked, 1200ms);

  // Losing the focus and gaining it with no newer marker does nothing.
  focus.take_away();
  focus.give_to(main_window);
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(log_count(kSignedOutLine), 2u) << m_shell->summary();
}

TEST_F(SignoutWatcher, EndsOnceTheMainWindowIsGone) {
  XFocus x;
  ASSERT_TRUE(x.open());
  // The page opens a panel window, which keeps the process alive, and then
  // closes the main window.
  serve_panel({{"m", plan({step("tovri_open_window", json{{"url", start_address("p")}}),
                           step("tovri_window_ctl", json{{"op", "close"}})})}});
  e2e::ProgramUnderTest& shell = start_shell({start_address("m")});
  ASSERT_TRUE(wait_for_new_load(start_address("p"), 0));
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (x.windows_of(shell.pid()).size() != 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_EQ(x.windows_of(shell.pid()).size(), 1u) << "the main window did not close";

  // Two periods later the watcher has seen the main web view gone and
  // ended, so a newer marker finds nobody to act on it.
  std::this_thread::sleep_for(3500ms);
  ASSERT_TRUE(sign_out_from_another_process());
  std::this_thread::sleep_for(4s);
  EXPECT_EQ(log_count(kSignedOutLine), 0u) << shell.summary();
  EXPECT_TRUE(shell.running());
}

TEST_F(SignoutWatcher, SwitchedOffTheWindowStaysSignedIn) {
  ASSERT_TRUE(start_on_watched_page({{"TOVRI_SHARED_SIGNIN", "0"}}));
  XFocus focus;
  ASSERT_TRUE(focus.open());
  Window main_window = focus.window_of(m_shell->pid());
  ASSERT_TRUE(sign_out_from_another_process());
  ASSERT_GT(marker(), 0);
  if (main_window) {
    focus.take_away();
    focus.give_to(main_window);
  }
  std::this_thread::sleep_for(5s);
  EXPECT_EQ(log_count(kSignedOutLine), 0u) << m_shell->summary();
  EXPECT_EQ(reloads(), 0u);
}

}  // namespace
}  // namespace signin_e2e

/*
 * Compares the stored signed-out marker with LAST_SIGNED_OUT_AT and resets the main web view when
 * the marker is newer. The watcher thread and the focus listener run the same check on separate
 * SignoutWatch copies, sharing only that atomic. tovri_signin_forget_here also writes it, which
 * keeps the app's own sign-out from being taken here.
 */
#include "shell/signout_watch.h"

#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "base/fatal.h"
#include "base/url.h"
#include "framework/webview.h"
#include "signin/signed_out_marker.h"
#include "signin/signin_log.h"
#include "signin/start_handoff.h"
#include "signin/store_dir.h"

namespace shell {

namespace {
constexpr auto kWatchPeriod = std::chrono::seconds(1) + std::chrono::nanoseconds(500'000'000);
}  // namespace

bool take_newer_marker(int64_t marker, std::atomic<int64_t>& last) {
  // With `last` at 100, a marker of 100 returns false, while 101 returns true and leaves `last` at
  // 101.
  if (marker <= last.load()) return false;
  last.exchange(marker);
  return true;
}

bool check_signed_out_elsewhere(SignoutWatch& watch) {
  int64_t marker = signin::read_signed_out_at(signin::signin_dir());
  framework::WebView view = watch.main_window.webview();
  if (take_newer_marker(marker, signin::LAST_SIGNED_OUT_AT)) {
    signin::log_signin("signed out elsewhere: clearing this app's cookies and showing the sign-in wall");
    (void)view.clear_all_browsing_data();
    if (auto start = base::parse_url(watch.start_address)) return view.navigate(start->href()).ok();
  }
  // Nothing was navigated, so reading the address serves as the test that the view still exists; a
  // failure ends the watcher's loop.
  return view.url().ok();
}

void watch_signed_out(SignoutWatch watch) {
  // The sleep comes first, so the thread's first check happens one period after it starts.
  do {
    std::this_thread::sleep_for(kWatchPeriod);
  } while (check_signed_out_elsewhere(watch));
}

void on_main_window_event(SignoutWatch& watch, const framework::WindowEvent& event) {
  if (event.kind == framework::WindowEventKind::Focused && event.focused) {
    (void)check_signed_out_elsewhere(watch);
  }
}

void attach_signout_watch(const framework::Window& main_window, const std::string& start_address) {
  framework::Window window = main_window;
  (void)window.on_event(
      [watch = SignoutWatch{main_window, start_address}](const framework::WindowEvent& event) mutable {
        on_main_window_event(watch, event);
      });
  try {
    std::thread(watch_signed_out, SignoutWatch{main_window, start_address}).detach();
  } catch (const std::system_error& error) {
    // A fault, not a failure: the process has nothing to go on with.
    base::fatal(std::string("failed to spawn thread: ") + error.what());
  }
}

}  // namespace shell

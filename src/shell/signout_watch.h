#pragma once

// Makes the main window follow a sign-out made by any desktop app of the
// platform on this device: when the signed-out-at marker becomes newer than
// the newest value this process has acted on, the main web view loses all of
// its website data and goes back to the start address, where the page shows
// its sign-in. Two drivers run the same check: a watcher thread every 1.5 s
// and a listener that checks each time the main window gains the focus.

#include <atomic>
#include <cstdint>
#include <string>

#include "framework/window.h"
#include "framework/window_event.h"

namespace shell {

// What each driver of the check owns: a handle of the main window (with its
// web view) and its own copy of the start address.
struct SignoutWatch {
  framework::Window main_window;
  std::string start_address;
};

// True when `marker` is newer than `last` (signed comparison; equal is not
// newer); then `marker` has been exchanged into `last`. Otherwise `last` is
// left as it was. The test and the update are two atomic steps, not one, so
// two drivers that see the same new marker may both act on it.
bool take_newer_marker(int64_t marker, std::atomic<int64_t>& last);

// Reads the marker of the store directory and, when it is newer than
// LAST_SIGNED_OUT_AT, takes it, writes one log line, clears the main web
// view's website data and navigates it to the start address (a start
// address that does not parse leaves the cleared view where it is). Returns
// the keep-watching flag: the navigate request's acceptance when one was
// made, otherwise whether the web view's address could still be read (false
// once the main web view is gone). Failures to clear are ignored.
bool check_signed_out_elsewhere(SignoutWatch& watch);

// The watcher thread's body: sleeps 1.5 s, checks, and repeats while the
// check says to keep watching (the period drifts by the time of a check).
void watch_signed_out(SignoutWatch watch);

// The main window's listener: runs the check when the window gains the
// focus; every other event is ignored, as is the check's result.
void on_main_window_event(SignoutWatch& watch, const framework::WindowEvent& event);

// Attaches both drivers to `main_window`, each with its own copy of
// `start_address`: queues the focus listener (a failure to queue it is
// ignored) and starts the detached watcher thread. The setup step calls it
// once, after the main window exists, only when shared sign-in is on. A
// thread that cannot be started aborts the process with
// "failed to spawn thread: " and the system's error.
void attach_signout_watch(const framework::Window& main_window, const std::string& start_address);

}  // namespace shell

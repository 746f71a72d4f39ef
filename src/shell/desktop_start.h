#pragma once

namespace shell {

// The desktop start, run once the program has prepared the environment for
// the web view: fixes start_address and the window title, has the
// application context built on the context thread while GTK starts, and
// runs the application until its event loop ends,
// exiting with the loop's status. Aborts with "error while running tovri
// desktop shell: {}" when the application cannot be built. Never returns.
[[noreturn]] void desktop_start(int argc, char** argv);

}  // namespace shell

#pragma once

// The GTK application connects to the session bus as it registers, on the
// GUI thread, and waits for it. Connecting ahead, on a thread of GLib's,
// lets that wait overlap with the rest of the application's build: the
// registration then finds the same shared connection, made or still being
// made.

namespace framework {

// Starts connecting to the session bus when its address is set in the
// environment (so that an address that must be found by launching a bus is
// still looked for once only, by the registration). Returns at once.
void start_session_bus_connection();

}  // namespace framework

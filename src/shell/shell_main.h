#pragma once

namespace shell {

// The process entry. Runs the command-line sign-in mode from the sign-in
// module when a flag selects one (the process then exits with its status);
// otherwise applies the display workarounds, then loads the desktop module
// and runs the desktop start (see desktop_start.h). Never returns.
[[noreturn]] void shell_main(int argc, char** argv);

}  // namespace shell

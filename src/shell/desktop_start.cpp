#include "shell/desktop_start.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "framework/application.h"
#include "shell/context_thread.h"
#include "shell/invoke_handler.h"
#include "shell/setup_app.h"
#include "shell/start_options.h"

namespace shell {

void desktop_start(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  // start_address is shared read-only by everything until the process ends,
  // so it is never released.
  const std::string& start = *new std::string(start_address(args));
  args.clear();
  std::string title = window_title();

  // GTK starts while the context is being built: neither needs the other.
  PendingContext context = PendingContext::start();
  base::Result<framework::Application> app = framework::Application::build(
      [&context] { return context.take(); }, invoke_handler,
      [title = std::move(title), &start](framework::Application& application) mutable {
        return setup_app(application, SetupState{std::move(title), start});
      });
  if (!app) base::fatal("error while running tovri desktop shell: " + app.error());
  std::exit(app->run());
}

}  // namespace shell

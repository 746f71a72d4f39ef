#pragma once

// The host end of the command channel for one web view: the script message
// handler with reply in the channel's own script world, and the dispatch of
// every request it receives. Internal.

#include <memory>
#include <string_view>

#include "framework/app_context.h"
#include "framework/application.h"

typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace framework {

struct WindowCore;
class Invoke;

// Registers the handler and the channel script in `manager`. Requests are
// attributed to `window`, which the connection does not keep alive.
void install_command_channel(WebKitUserContentManager* manager,
                             const std::shared_ptr<WindowCore>& window);

// Admission and routing of one request: refused ("Command NAME not allowed
// by ACL"), or handed to its built-in group or to the application's handler;
// a name that nobody takes is answered "Command NAME not found".
void dispatch_command(Invoke& invoke, const CallingPage& page, const AdmitFn& admit,
                      const CommandHandler& handler);

}  // namespace framework

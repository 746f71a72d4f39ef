#pragma once

// The scripts of the command channel.
//
// The page world gets the global page API, window.__SHELL__:
//   invoke(name, args) -> Promise   resolves with the command's JSON answer,
//                                   rejects with its plain error string;
//                                   args given as an ArrayBuffer or typed
//                                   array travel as a raw byte body
//   event.listen(name, handler) -> Promise of an unlisten function
//   event.unlisten(name, id), event.emit(name, payload),
//   event.emitTo(target, name, payload)
// The script message handler is registered in a script world of its own,
// which only the channel script sees; that script runs in the top frame
// only and takes requests from the page API through DOM events on the top
// document, which no cross-origin frame can reach.

#include <string_view>

namespace framework {

// The page API, for the context's global scripts (top frame, document start).
std::string_view global_page_api_script();

namespace channel {

inline constexpr char kWorldName[] = "tovri-shell-channel";
inline constexpr char kHandlerName[] = "tovri_shell";

// The channel script, injected into the top frame of kWorldName.
std::string_view world_script();

// Script text, for the channel world, that hands one event message (a JSON
// text) to the page API.
std::string event_delivery_script(std::string_view message_json);

}  // namespace channel

}  // namespace framework

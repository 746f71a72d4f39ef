#pragma once

// Test pages for the shell's end-to-end tests. Each page reports what it saw
// to the fake platform as a JSON object with a "tag".

#include <string>

namespace shell_e2e {

// A page whose script defines `call(name, args)` (resolving to {ok: reply}
// or {error: text}, never rejecting) and `report(value)`, then runs `body`
// (the body of an async function) once the document has been parsed.
std::string probe_page(const std::string& body);

}  // namespace shell_e2e

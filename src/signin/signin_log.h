#pragma once

#include <string_view>

namespace signin {

// Writes "[tovri-signin] ", `message` and a line feed to standard error as
// one write, so lines of concurrent workers never interleave. Never pass a
// token, ticket or secret: the vault is the only place they may go.
void log_signin(std::string_view message);

}  // namespace signin

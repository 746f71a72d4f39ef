#pragma once

#include <string>
#include <string_view>

#include "base/settings.h"
#include "signin/signin_error.h"

namespace signin {

// The blocking workers behind the sign-in page commands. Each builds its own
// store on `dir` (3 s lock time-out, a client for `base_url`), writes exactly
// one "[tovri-signin] " log line after it has released the device lock, and
// returns success or the failure's word. On failure the vault keeps its
// previous content.

// Trades the page's access token for a ticket and the ticket for a client
// session, then stores a new record. "bad-token" when the token is blank
// (nothing else is done); the token is sent exactly as received.
SigninResult<bool> mint_worker(std::string dir, std::string access_token,
                               std::string_view base_url = base::settings::kBaseUrl);

// As mint_worker, starting from a ticket the page already holds;
// "bad-ticket" when it is blank.
SigninResult<bool> adopt_worker(std::string dir, std::string ticket,
                                std::string_view base_url = base::settings::kBaseUrl);

// Signs the device out everywhere; true when a valid record was removed.
SigninResult<bool> forget_worker(std::string dir,
                                 std::string_view base_url = base::settings::kBaseUrl);

}  // namespace signin

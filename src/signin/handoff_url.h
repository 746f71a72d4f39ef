#pragma once

#include <string>
#include <string_view>

#include "base/settings.h"

namespace signin {

// Every byte but A-Z a-z 0-9 "-._~" as "%" and two upper-case hex digits.
std::string percent_encode(std::string_view text);

// "{base}/api/sso/session?ticket={ticket}&next={next}", both encoded.
std::string session_url(std::string_view ticket, std::string_view next,
                        std::string_view base_url = base::settings::kBaseUrl);

// Turns any address into a path on the platform's own origin: tabs, line
// feeds and carriage returns are dropped as the URL parser drops them, then
// scheme, host and port, and the result starts with exactly one "/" that no
// "/" or "\" follows, so a browser can never read it as another host. Never
// empty.
std::string normalize_next(std::string_view address);

}  // namespace signin

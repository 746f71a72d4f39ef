#pragma once

namespace signin {

// False only when TOVRI_SHARED_SIGNIN, trimmed of white space, is exactly
// "0". Unset, not UTF-8, empty or any other value: true. Read at every call.
bool shared_signin_enabled();

}  // namespace signin

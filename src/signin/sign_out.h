#pragma once

#include "signin/shared_store.h"
#include "signin/signin_error.h"

namespace signin {

// Ends the device's shared sign-in under the device lock: asks the platform
// to log the stored refresh token out everywhere (outcome ignored), deletes
// the vault item (valid or not) and raises the signed-out-at marker.
// Returns whether a valid record existed; Busy when the lock was not
// obtained (nothing done); NoVault when the vault could not be read (nothing
// done) or the item not deleted (the logout was sent, the marker is left).
// The lock is released on every path. Writes no log line.
SigninResult<bool> sign_out_everywhere(SharedStore& store);

}  // namespace signin

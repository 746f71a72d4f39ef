#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace signin {

// The low 32 bits of the 64-bit FNV-1a hash of `bytes`.
uint32_t fnv1a_low32(std::string_view bytes);

// The store directory shared by every desktop app of the platform for this
// user and device: TOVRI_SIGNIN_DIR when set and not empty; otherwise
// XDG_RUNTIME_DIR (else TMPDIR, else "/tmp") joined with
// "tovri-signin-" and the hash of HOME as eight lower-case hex digits.
// Reads the environment at every call; never fails.
std::string signin_dir();

// Creates `dir` and its missing parents (mode 0777 less the umask). An
// existing directory is fine. On failure returns the system's message.
base::Result<void> create_store_dir(const std::string& dir);

// Checks that `dir` is this user's own: a real directory owned by this user,
// or a symlink owned by this user to a real directory owned by this user
// that nobody else may write (the 0700 that the lock sets reaches only the
// target's mode, not the folder the link was found in). So a store directory
// in a shared temporary folder cannot be planted by someone else. Returns why
// it is not, naming `dir`.
base::Result<void> check_owned_dir(const std::string& dir);

// As check_owned_dir, and in any case writable by this user alone: the rule
// for a reader that takes no lock and so never sets the mode itself.
base::Result<void> check_private_dir(const std::string& dir);

// `dir` joined with `name` by one "/".
std::string join_path(std::string_view dir, std::string_view name);

}  // namespace signin

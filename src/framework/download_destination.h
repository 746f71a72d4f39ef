#pragma once

// Where a download that the application lets through is written: a file of
// its own, created before the first byte arrives, beside whatever the folder
// already holds and never over it.

#include <string>
#include <string_view>

#include "base/result.h"

namespace framework {

// The name a page suggested, made one plain file name: only its last path
// part, without leading dots (a download into the home folder must not
// become a hidden start-up file there); "download" when nothing is left.
std::string safe_download_name(std::string_view suggested);

// `name` itself for 0, else "stem (n).ext", where the extension is the part
// from the last dot ("a.tar.gz" gives "a.tar (1).gz"; "README" gives
// "README (1)").
std::string numbered_name(std::string_view name, unsigned n);

// How many names create_download_file tries before it gives up.
inline constexpr unsigned kMaxNumberedNames = 1000;

// Creates a new, empty file in `folder` under the first free name of
// numbered_name(name, 0, 1, ...), exclusively: an existing file, directory
// or symbolic link (dangling or not) is never opened, followed or replaced.
// Returns its path. Fails, leaving nothing behind, when the folder cannot be
// opened, a name cannot be created for another reason than being taken, or
// every one of kMaxNumberedNames names is taken.
base::Result<std::string> create_download_file(const std::string& folder, std::string_view name);

}  // namespace framework

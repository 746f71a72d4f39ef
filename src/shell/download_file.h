#pragma once

// The installer's download directory and file. The directory lies in the
// shared temporary directory, where anyone may plant names, so it is private
// to this user and no step follows a symbolic link at the file's name.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "base/result.h"

namespace shell {

inline constexpr char kUnsafeDownloadDirectory[] = "unsafe download directory";

// Creates `directory` with mode 0700 (its missing parents with 0777, both
// under the file-creation mask); an existing one is kept. Then checks it as
// check_download_directory does. Fails with the system's description when
// creating fails.
base::Result<void> prepare_download_directory(const std::filesystem::path& directory);

// Fails with "unsafe download directory" unless lstat finds a directory (not
// a link to one) owned by the effective user and writable by neither group
// nor others; with the system's description when lstat fails.
base::Result<void> check_download_directory(const std::filesystem::path& directory);

// Creates `file` empty, truncating an existing regular file (mode 0666 under
// the mask). Fails with the system's description, also when `file` is a
// symbolic link.
base::Result<void> create_empty_download(const std::filesystem::path& file);

// Appends all of `bytes` to the existing `file` in one write (repeated only
// when the system writes less). Fails with the system's description when the
// file is missing, is a symbolic link or cannot be written; part of the bytes
// may have reached the file then.
base::Result<void> append_to_download(const std::filesystem::path& file,
                                      std::span<const uint8_t> bytes);

// The size of `file` when it is a regular file (a link is not followed).
std::optional<uint64_t> download_size(const std::filesystem::path& file);

// Sets the permission bits of the regular file `file` to 0755; a failure is
// ignored.
void make_executable(const std::filesystem::path& file);

}  // namespace shell

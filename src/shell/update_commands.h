#pragma once

// The installer update commands: the page streams an installer in base64
// pieces, the shell writes it to the download directory, reports progress,
// starts it and then ends the application so that it can be replaced.
//
// A page that may start a program of its choosing must be the application's
// own: every command refuses any other caller before it reads an argument or
// touches the slot.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "framework/application.h"
#include "shell/update_rules.h"

namespace framework {
class Invoke;
}

namespace shell {

inline constexpr char kUpdateNotOwnPage[] = "update: not the application's own page";

// Starts a download: the sanitised name of `filename` in `directory`, which
// is created private to this user, and an empty file there. Resets the slot
// to that path, `total` (0 when not given) and nothing received; an earlier
// download's file stays. Fails, leaving the slot as it was, with "bad
// installer name", "unsupported installer kind", "unsafe download
// directory", the system's description, or "state poisoned" (the empty file
// then stays).
base::Result<std::filesystem::path> begin_update(UpdateSlot& slot, std::string_view filename,
                                                 std::optional<uint64_t> total,
                                                 const std::filesystem::path& directory);

// Decodes `data` and appends it to the current download, with the slot held
// throughout. Returns the progress after the chunk. Fails with "bad base64"
// before the slot is looked at, then with "state poisoned", "no download in
// progress", "unsafe download directory" or the system's description of a
// failed write; `received` is then unchanged, though part of the bytes may
// have reached the file.
base::Result<UpdateProgress> append_update_chunk(UpdateSlot& slot, std::string_view data);

// Checks the finished download and starts its installer with null output,
// without waiting for it. Returns the download file. Fails with "state
// poisoned", "no download in progress", "unsafe download directory",
// "incomplete download", "size mismatch" or "Failed to start installer: "
// and the system's description. The slot is never changed.
base::Result<std::filesystem::path> launch_update(UpdateSlot& slot);

// Sends "tovri://update-progress" with the payload {received, total,
// percent} to every listening page and the application's listeners. Fails
// with the framework's error when the event loop has ended.
base::Result<void> emit_update_progress(framework::Application& app,
                                        const UpdateProgress& progress);

// The body of the thread started after an installer: waits 0.9 s, then asks
// the event loop to end with status 0; when that request cannot be made any
// more, runs the framework's clean-up and ends the process with status 0.
void exit_after_update(framework::Application app);

// The commands as the command handler answers them, with the application's
// registered slot: "update: not the application's own page" unless the
// calling window shows the application's own page; then the argument error
// of a missing or mistyped argument (`filename`, `total`, `data`); then the
// body. begin and install answer the download file's path as text (ill-formed
// UTF-8 as U+FFFD), chunk the new `received` after sending the progress event
// (a failure to send it is ignored). A successful install starts the exit
// thread.
base::Result<nlohmann::json> tovri_update_begin(const framework::Invoke& invoke, UpdateSlot& slot);
base::Result<nlohmann::json> tovri_update_chunk(const framework::Invoke& invoke, UpdateSlot& slot);
base::Result<nlohmann::json> tovri_update_install(const framework::Invoke& invoke,
                                                  UpdateSlot& slot);

}  // namespace shell

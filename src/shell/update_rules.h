#pragma once

// The rules of the installer update protocol that need no file or process:
// the installer's file name and kind, the progress payload, the final size
// checks, and the slot that the three update commands share.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "shell/env_reader.h"

namespace shell {

inline constexpr std::size_t kMaxInstallerNameBytes = 128;
inline constexpr char kUpdateProgressEvent[] = "tovri://update-progress";
inline constexpr char kStatePoisoned[] = "state poisoned";

// The installer kinds, told apart by the ending of the file name in lower
// case: ".exe", ".msi", ".appimage", ".deb".
enum class InstallerKind { Exe, Msi, AppImage, Deb };

// The kind of `name` by its lower-case ending; nullopt for any other ending.
std::optional<InstallerKind> installer_kind(std::string_view name);

// The download file's name for a `filename` sent by the page: the part after
// the last "/" or "\", with every character but A-Z, a-z, 0-9, "-", "." and
// "_" dropped and every leading and trailing "." stripped. Fails with "bad
// installer name" when that is empty or longer than 128 bytes, and with
// "unsupported installer kind" when it has no installer ending. The name
// keeps its letter case; it never holds a "/" and is never "." or "..".
base::Result<std::string> installer_file_name(std::string_view filename);

// "tovri-update" in the temporary directory: TMPDIR when it is set, its
// value taken as it is, else "/tmp".
std::filesystem::path download_directory(const EnvReader& read_env);

// A path as the page receives it: each ill-formed UTF-8 sequence becomes
// U+FFFD.
std::string path_text(const std::filesystem::path& path);

// How a downloaded installer is started.
struct InstallerLaunch {
  std::string program;
  std::vector<std::string> args;
  // An AppImage is made executable (mode 0755) first; failing that is ignored.
  bool make_executable = false;
};

// ".exe" and ".msi" run the file with "/S" "/UPDATE" "/R"; ".appimage" runs
// the file without arguments; every other name goes to "xdg-open" with the
// file's path as its one argument.
InstallerLaunch installer_launch(const std::filesystem::path& file);

// The progress in percent: -1 when `total` is 0; else received / total x 100
// in double, rounded halves away from zero, at most 100.
int32_t progress_percent(uint64_t received, uint64_t total);

struct UpdateProgress {
  uint64_t received = 0;
  uint64_t total = 0;
  int32_t percent = 0;
};

// The event payload with its keys in the order received, total, percent.
nlohmann::ordered_json progress_payload(const UpdateProgress& progress);

// The payload as compact JSON text, e.g.
// {"received":1048576,"total":4194304,"percent":25}.
std::string progress_payload_text(const UpdateProgress& progress);

// The install's checks on a finished download, in order: "incomplete
// download" when the file's size is unknown, 0 or differs from `received`;
// then "size mismatch" when an announced `total` (not 0) differs from it.
base::Result<void> check_download_complete(std::optional<uint64_t> file_size, uint64_t received,
                                           uint64_t total);

// The current download, as the update commands share it.
struct UpdateState {
  std::optional<std::filesystem::path> path;  // absent until a download begins
  uint64_t total = 0;                         // announced size; 0 when none
  uint64_t received = 0;                      // bytes appended since the begin
};

// One UpdateState behind one mutex. A holder that fails while holding the
// lock (an exception leaves its scope) may have left the state half changed,
// so the slot is poisoned for good: every later lock() answers "state
// poisoned". Thread-safe.
class UpdateSlot {
 public:
  // Holds the lock while it lives or until unlock().
  class Guard {
   public:
    Guard(Guard&& other) noexcept = default;
    Guard& operator=(Guard&&) = delete;
    ~Guard();

    UpdateState& state() { return *m_state; }
    // Releases the lock early; state() must not be used afterwards.
    void unlock();

   private:
    friend class UpdateSlot;
    Guard(UpdateSlot& slot, std::unique_lock<std::mutex> lock);

    UpdateSlot* m_slot;
    UpdateState* m_state;
    std::unique_lock<std::mutex> m_lock;
    int m_exceptions_at_entry;
  };

  // The locked state, or "state poisoned" (the lock is then not held).
  base::Result<Guard> lock();

 private:
  std::mutex m_mutex;
  bool m_poisoned = false;  // guarded by m_mutex
  UpdateState m_state;      // guarded by m_mutex
};

}  // namespace shell

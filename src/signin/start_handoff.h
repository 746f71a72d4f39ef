#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/settings.h"
#include "signin/shared_store.h"

namespace signin {

// The newest signed-out-at marker this process has already acted on.
// Written only by atomic exchange; starts at 0.
extern std::atomic<int64_t> LAST_SIGNED_OUT_AT;

// Why the start-time hand-off fell back to the page's own sign-in.
enum class HandoffFailure : uint8_t {
  NoRecord = 0,  // "no-record"
  Refused = 1,   // "refused": the vault record has been deleted
  Offline = 2,   // "offline"
  Busy = 3,      // "busy"
  NoVault = 4,   // "no-vault"
};

std::string_view handoff_failure_word(HandoffFailure failure);

// The hand-off address, or why there is none.
struct HandoffResult {
  std::string address;  // empty on failure
  HandoffFailure failure = HandoffFailure::NoRecord;
  bool ok() const { return !address.empty(); }
};

// Signs the page in with the device's shared sign-in: stores the current
// marker into LAST_SIGNED_OUT_AT, then under the device lock refreshes the
// stored record at the platform, writes the rotated refresh token back and
// mints a ticket; returns the session_url hand-off address whose next path is
// normalize_next(start_address). An unauthorized answer deletes the record.
// Writes exactly one log line in every outcome. Blocks for the lock wait
// and both exchanges. Uses the store directory of signin_dir.
HandoffResult start_handoff(std::string_view start_address);

// The same on an explicit store (tests point it at a fake platform).
HandoffResult start_handoff(std::string_view start_address, SharedStore& store);

}  // namespace signin

#pragma once

namespace signin {

// A seam for the lock's race tests: `hook` runs inside the store directory's
// guard of a stale-lock take-over, after the file was judged stale the second
// time and just before it is removed. nullptr, the default, runs nothing;
// the program never sets it.
void set_takeover_hook(void (*hook)());

}  // namespace signin

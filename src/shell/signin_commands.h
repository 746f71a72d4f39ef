#pragma once

// The page's five sign-in commands. tovri_signin_state answers at once on the
// GUI thread; the other four run as tasks on the async runtime, each waiting
// for its worker on the blocking pool. Every answer is a JSON value or one
// of the plain error texts: "no" (the caller is not the application's own
// page), "worker" (the pool dropped the worker before it finished), or a
// sign-in error word ("busy", "refused", "no-vault", "bad-token",
// "bad-ticket", "unavailable", "bad-reply"). A switched-off shared sign-in
// (TOVRI_SHARED_SIGNIN=0, read at each call) answers false, or
// {"signed_in":false} for the state.

#include "base/result.h"
#include "framework/invoke.h"
#include "framework/runtime.h"

namespace shell {

// {"signed_in": bool}: true only when the vault holds a valid shared record;
// a vault failure reads as false. Takes no lock and sends no request. Blocks
// the GUI thread for the vault read.
void tovri_signin_state(framework::Invoke& invoke);

// The task bodies of the async commands: each reads its arguments (an
// argument error is the answer and nothing else runs), runs and answers.
// Call them on a runtime thread, never on the GUI thread.
void tovri_signin_mint(framework::Invoke invoke);   // `access`: string; true
void tovri_signin_share(framework::Invoke invoke);  // `ticket`: string; true
void tovri_signin_forget(framework::Invoke invoke);  // the existed flag
// The existed flag after signing out; on success (also when switched off)
// the calling web view then loses its website data and goes to
// PANEL_ADDRESS, and this own sign-out is marked as handled so that the
// signed-out watcher does not act on it again. On a failure nothing is
// cleaned.
void tovri_signin_forget_here(framework::Invoke invoke);

// The hand-offs: move the request into a new task on the application's
// async runtime and return at once; the task answers.
void spawn_mint(framework::Invoke invoke);
void spawn_share(framework::Invoke invoke);
void spawn_forget(framework::Invoke invoke);
void spawn_forget_here(framework::Invoke invoke);

// Signs the device out on `blocking_pool`: the existed flag, false at once
// when switched off, or "worker" or a sign-in error word.
base::Result<bool> signin_forget(framework::WorkerPool& blocking_pool);

}  // namespace shell

#pragma once

#include "framework/app_context.h"

namespace manifest {

// Builds the application context from built-in data alone: configuration,
// package information, default window icon, local web content, global page
// scripts, and the permission set behind `admit`. Reads no file, setting or
// environment. A built-in value that does not parse or compile is a build
// fault and aborts; otherwise it cannot fail.
framework::AppContext build_app_context();

// The body of the context thread that start-up runs with an 8 MiB stack and
// joins at once: builds the context and hands it back to the waiting thread.
framework::AppContext build_context_thread();

}  // namespace manifest

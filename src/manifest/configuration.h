#pragma once

#include "framework/app_context.h"

namespace manifest {

// The framework configuration, all built in: product name, version text,
// identifier, no windows of the framework's own, the global page API on, no
// application id, no content security policy, and the packaging icon list.
framework::Config build_config();

// The package information that goes with `config`: its product name and its
// version text parsed as a semantic version. A version text that does not
// parse is a build fault and aborts.
framework::PackageInfo build_package_info(const framework::Config& config);

}  // namespace manifest

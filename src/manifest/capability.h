#pragma once

#include <string>
#include <vector>

namespace manifest {

// What one capability grants, in its compact form. A permission reference
// without a manifest key belongs to the application's own manifest.
struct Capability {
  std::string identifier;
  bool local = false;                       // the application's own local pages
  std::vector<std::string> windows;         // window-label globs
  std::vector<std::string> webviews;        // web-view-label globs
  std::vector<std::string> remote_origins;  // remote pattern sources, in grant order
  std::vector<std::string> permissions;
};

// The application's one capability: local pages and the three platform
// origins, the windows "main", "tovri-vardel-*" and "private-*", the 20
// allow permissions of the application and the nine built-in default sets.
Capability build_capability();

}  // namespace manifest

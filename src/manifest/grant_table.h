#pragma once

// The capability resolved per command: which windows and pages may invoke
// each granted command. Built once at start-up, read-only afterwards.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/url_pattern.h"
#include "manifest/command_permission.h"
#include "manifest/window_glob.h"

namespace manifest {

// Where a grant admits calls from: the application's own local pages, or
// remote pages whose current URL matches a compiled pattern.
struct LocalPage {};
struct RemotePage {
  std::string source;
  base::UrlPattern pattern;
};
using PageContext = std::variant<LocalPage, RemotePage>;

struct CommandGrant {
  PageContext context;
  std::vector<WindowGlob> windows;
  std::vector<WindowGlob> webviews;
  std::optional<std::string> scope;
};

// Command name, exactly as a page sends it, to its grants. Looked up with
// string views, compared byte for byte.
using GrantTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

// Everything the capability resolves to. Only GRANT_TABLE decides; the
// denied map and both scope maps stay empty because nothing is denied or
// scoped, and are kept so the resolved form is complete.
struct PermissionData {
  PermissionCatalogue catalogue;
  GrantTable GRANT_TABLE;
  std::map<std::string, std::vector<CommandGrant>, std::less<>> denied;
  std::map<std::string, std::vector<nlohmann::json>> command_scopes;
  std::map<std::string, std::vector<nlohmann::json>> global_scopes;
};

// Builds the catalogue and resolves the capability into GRANT_TABLE: the 20
// application commands and the framework's nine default sets, each command
// with four grants (local pages, then the three platform origins in the
// order base URL, sister origin, any subdomain of the platform domain), each
// grant with the windows "main", "tovri-vardel-*" and "private-*". Every glob
// and pattern is compiled here. A built-in reference, glob or pattern that
// does not resolve or compile is a build fault and aborts.
PermissionData build_permission_data();

}  // namespace manifest

#include "manifest/grant_table.h"

#include <set>

#include "base/fatal.h"
#include "manifest/app_commands.h"
#include "manifest/capability.h"
#include "manifest/permission_catalogue.h"

namespace manifest {
namespace {

// Collects, in grant order and without repeats, the commands that a
// permission reference allows. `home` is the manifest a bare identifier
// belongs to.
class GrantedCommands {
 public:
  explicit GrantedCommands(const PermissionCatalogue& catalogue) : m_catalogue(catalogue) {}

  void add(std::string_view reference, std::string_view home) {
    std::string_view key = home;
    std::string_view identifier = reference;
    if (const size_t colon = reference.find(':'); colon != std::string_view::npos) {
      key = reference.substr(0, colon);
      identifier = reference.substr(colon + 1);
    }
    const auto manifest = m_catalogue.find(std::string(key));
    if (manifest == m_catalogue.end()) {
      base::fatal("permission reference \"" + std::string(reference) + "\" names no manifest");
    }
    if (identifier == "default" && manifest->second.default_set) {
      add_set(*manifest->second.default_set, key);
      return;
    }
    if (auto set = manifest->second.permission_sets.find(std::string(identifier));
        set != manifest->second.permission_sets.end()) {
      add_set(set->second, key);
      return;
    }
    auto permission = manifest->second.permissions.find(std::string(identifier));
    if (permission == manifest->second.permissions.end()) {
      base::fatal("permission reference \"" + std::string(reference) + "\" names no permission");
    }
    for (const std::string& command : permission->second.allow) {
      if (m_seen.insert(command).second) m_commands.push_back(command);
    }
  }

  const std::vector<std::string>& commands() const { return m_commands; }

 private:
  void add_set(const PermissionSet& set, std::string_view key) {
    for (const std::string& reference : set.permissions) add(reference, key);
  }

  const PermissionCatalogue& m_catalogue;
  std::set<std::string, std::less<>> m_seen;
  std::vector<std::string> m_commands;
};

WindowGlob compile_glob(std::string_view source) {
  auto glob = WindowGlob::compile(source);
  if (!glob) base::fatal("built-in window glob does not compile: " + glob.error());
  return std::move(glob).value();
}

PageContext compile_context(const std::optional<std::string>& remote_origin) {
  if (!remote_origin) return LocalPage{};
  auto pattern = base::compile_remote_pattern(*remote_origin);
  if (!pattern) {
    base::fatal("built-in remote pattern \"" + *remote_origin +
                "\" does not compile: " + pattern.error());
  }
  return RemotePage{*remote_origin, std::move(pattern).value()};
}

// One grant, compiled afresh: the remote pattern first, then the globs.
CommandGrant compile_grant(const Capability& capability,
                           const std::optional<std::string>& remote_origin) {
  CommandGrant grant;
  grant.context = compile_context(remote_origin);
  for (const std::string& source : capability.windows) {
    grant.windows.push_back(compile_glob(source));
  }
  for (const std::string& source : capability.webviews) {
    grant.webviews.push_back(compile_glob(source));
  }
  return grant;
}

}  // namespace

PermissionData build_permission_data() {
  PermissionData data;
  data.catalogue = build_permission_catalogue();
  const Capability capability = build_capability();

  GrantedCommands granted(data.catalogue);
  for (const std::string& reference : capability.permissions) {
    granted.add(reference, kAppManifestKey);
  }

  // Local pages first, then the remote origins in their order.
  std::vector<std::optional<std::string>> contexts;
  if (capability.local) contexts.emplace_back(std::nullopt);
  for (const std::string& origin : capability.remote_origins) contexts.emplace_back(origin);

  for (const std::string& command : granted.commands()) {
    std::vector<CommandGrant> grants;
    grants.reserve(contexts.size());
    for (const auto& context : contexts) grants.push_back(compile_grant(capability, context));
    data.GRANT_TABLE.emplace(command, std::move(grants));
  }
  return data;
}

}  // namespace manifest

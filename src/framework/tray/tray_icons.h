#pragma once

// The application's tray icons by their page-given id, and where their icon
// files go. The resource table owns each icon (closing its resource removes
// it); this keeps only weak references. GUI thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "framework/tray/tray_icon.h"
#include "framework/tray/tray_icon_directory.h"

namespace framework {

class TrayIcons {
 public:
  // `identifier` names the private icon directory.
  explicit TrayIcons(std::string identifier) : m_identifier(std::move(identifier)) {}

  // The live icon with `id`, or null.
  std::shared_ptr<TrayIcon> find(const std::string& id);
  // Fails when a live icon has this id already.
  base::Result<void> add(const std::shared_ptr<TrayIcon>& icon);
  std::vector<std::shared_ptr<TrayIcon>> list();
  // An id for an icon made without one, free at the time of asking.
  std::string fresh_id();

  // Where new icon files go: the chosen directory, else a private one made
  // on first use in the user's runtime directory.
  base::Result<std::shared_ptr<TrayIconDirectory>> icon_directory();
  void choose_directory(std::shared_ptr<TrayIconDirectory> directory) {
    m_chosen = std::move(directory);
  }

 private:
  void prune();

  std::string m_identifier;
  std::map<std::string, std::weak_ptr<TrayIcon>> m_icons;
  std::shared_ptr<TrayIconDirectory> m_chosen;
  std::weak_ptr<TrayIconDirectory> m_private;
  uint64_t m_next_id = 1;
};

}  // namespace framework

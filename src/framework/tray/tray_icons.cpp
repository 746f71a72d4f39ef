/*
 * Looks up live icons by id and hands out the directory for their files. Entries do not keep icons
 * alive, so expired ones are pruned on each lookup or listing, which frees their ids for use
 * again.
 */
#include "framework/tray/tray_icons.h"

#include <glib.h>

namespace framework {

void TrayIcons::prune() {
  std::erase_if(m_icons, [](const auto& entry) { return entry.second.expired(); });
}

std::shared_ptr<TrayIcon> TrayIcons::find(const std::string& id) {
  prune();
  auto it = m_icons.find(id);
  return it == m_icons.end() ? nullptr : it->second.lock();
}

base::Result<void> TrayIcons::add(const std::shared_ptr<TrayIcon>& icon) {
  if (find(icon->id())) return base::err("a tray icon with id `" + icon->id() + "` exists already");
  m_icons[icon->id()] = icon;
  return {};
}

std::vector<std::shared_ptr<TrayIcon>> TrayIcons::list() {
  prune();
  std::vector<std::shared_ptr<TrayIcon>> icons;
  for (auto& [id, weak] : m_icons)
    if (auto icon = weak.lock()) icons.push_back(std::move(icon));
  return icons;
}

std::string TrayIcons::fresh_id() {
  std::string id;
  // Skips ids that pages have taken: if "tray-1" is live, the result is "tray-2". The id is not
  // reserved until add.
  do id = "tray-" + std::to_string(m_next_id++);
  while (find(id));
  return id;
}

base::Result<std::shared_ptr<TrayIconDirectory>> TrayIcons::icon_directory() {
  if (m_chosen) return m_chosen;
  // Kept while an icon uses it; made again when every icon has gone.
  if (auto existing = m_private.lock()) return existing;
  auto made = TrayIconDirectory::create_private(g_get_user_runtime_dir(), m_identifier + "-tray");
  if (!made) return base::err(made.error());
  // Only a weak reference stays here, so the caller must hold the result or the new directory is
  // removed at once.
  m_private = *made;
  return *made;
}

}  // namespace framework

#pragma once

// Resources that pages hold by id (images, menus, tray icons of later
// groups). The resources group's close command drops one.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace framework {

using ResourceId = uint32_t;

class ResourceTable {
 public:
  ResourceId add(std::shared_ptr<void> resource) {
    std::lock_guard lock(m_mutex);
    ResourceId id = m_next++;
    m_resources.emplace(id, std::move(resource));
    return id;
  }
  // Returns false when no resource has this id.
  bool close(ResourceId id) {
    std::lock_guard lock(m_mutex);
    return m_resources.erase(id) > 0;
  }

 private:
  std::mutex m_mutex;
  std::map<ResourceId, std::shared_ptr<void>> m_resources;
  ResourceId m_next = 1;
};

}  // namespace framework

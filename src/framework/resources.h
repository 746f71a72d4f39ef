#pragma once

// Resources that pages hold by id: images, menus (and their items) and tray
// icons. Every resource has a kind, and a lookup names the kind it wants, so
// an id of one kind is refused where another is expected. The resources
// group's close command drops one; whoever else holds it (a menu holding an
// item, a window showing a menu) keeps it alive. Thread-safe.
//
// A resource type says its kind with a member
//   static constexpr ResourceKind kResourceKind = ResourceKind::...;

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/result.h"

namespace framework {

using ResourceId = uint32_t;

enum class ResourceKind { Image, Menu, Tray };

constexpr std::string_view resource_kind_name(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::Image: return "an image";
    case ResourceKind::Menu: return "a menu";
    case ResourceKind::Tray: return "a tray icon";
  }
  return "a resource";
}

template <class T>
concept Resource = requires {
  { T::kResourceKind } -> std::convertible_to<ResourceKind>;
};

class ResourceTable {
 public:
  template <Resource T>
  ResourceId add(std::shared_ptr<T> resource) {
    std::lock_guard lock(m_mutex);
    ResourceId id = m_next++;
    m_resources.emplace(id, Entry{T::kResourceKind, std::move(resource)});
    return id;
  }

  // The resource `id` as a T. Fails with "resource id ID is not open" or
  // "resource id ID is KIND, not KIND".
  template <Resource T>
  base::Result<std::shared_ptr<T>> get(ResourceId id) const {
    std::lock_guard lock(m_mutex);
    auto it = m_resources.find(id);
    if (it == m_resources.end()) return base::err(not_open(id));
    if (it->second.kind != T::kResourceKind)
      return base::err("resource id " + std::to_string(id) + " is " +
                       std::string(resource_kind_name(it->second.kind)) + ", not " +
                       std::string(resource_kind_name(T::kResourceKind)));
    return std::static_pointer_cast<T>(it->second.resource);
  }

  // Whether `id` is open and is `resource` itself.
  bool holds(ResourceId id, const void* resource) const {
    std::lock_guard lock(m_mutex);
    auto it = m_resources.find(id);
    return it != m_resources.end() && it->second.resource.get() == resource;
  }

  // Returns false when no resource has this id.
  bool close(ResourceId id) {
    std::shared_ptr<void> dropped;  // released outside the lock
    std::lock_guard lock(m_mutex);
    auto it = m_resources.find(id);
    if (it == m_resources.end()) return false;
    dropped = std::move(it->second.resource);
    m_resources.erase(it);
    return true;
  }

  static std::string not_open(uint64_t id) {
    return "resource id " + std::to_string(id) + " is not open";
  }

 private:
  struct Entry {
    ResourceKind kind;
    std::shared_ptr<void> resource;
  };
  mutable std::mutex m_mutex;
  std::map<ResourceId, Entry> m_resources;
  ResourceId m_next = 1;
};

}  // namespace framework

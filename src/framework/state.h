#pragma once

// Application state by type: one value of each type, registered once and
// shared by every thread for the rest of the application's life. The store
// gives out references; a type's own lock (if it needs one) is its business.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

#include "base/result.h"

namespace framework {

class StateStore {
 public:
  // Registers `value`. Returns false, keeping the first value, when a value
  // of this type is already registered.
  template <class T>
  bool manage(T value) {
    std::lock_guard lock(m_mutex);
    auto [it, inserted] = m_values.try_emplace(std::type_index(typeid(T)));
    if (inserted) it->second = std::make_shared<T>(std::move(value));
    return inserted;
  }

  // The registered value of type T, or an error naming the type when none
  // was registered. The reference stays valid as long as the store.
  template <class T>
  base::Result<T*> state() const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(std::type_index(typeid(T)));
    if (it == m_values.end())
      return base::err(std::string("state not managed for type ") + typeid(T).name());
    return static_cast<T*>(it->second.get());
  }

 private:
  mutable std::mutex m_mutex;
  std::map<std::type_index, std::shared_ptr<void>> m_values;
};

}  // namespace framework

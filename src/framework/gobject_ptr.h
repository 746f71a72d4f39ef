#pragma once

// An owning reference to a GObject: unref on destruction, ref on copy.

#include <glib-object.h>

#include <utility>

namespace framework {

enum class Adopt { Ref, Take };

template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Take: the caller hands over its reference. Ref: a new one is taken.
  GObjectPtr(T* object, Adopt adopt) : m_object(object) {
    if (m_object && adopt == Adopt::Ref) g_object_ref(m_object);
  }
  GObjectPtr(const GObjectPtr& other) : GObjectPtr(other.m_object, Adopt::Ref) {}
  GObjectPtr(GObjectPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr other) noexcept {
    std::swap(m_object, other.m_object);
    return *this;
  }
  ~GObjectPtr() {
    if (m_object) g_object_unref(m_object);
  }

  T* get() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }

 private:
  T* m_object = nullptr;
};

}  // namespace framework

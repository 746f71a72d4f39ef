#include "framework/events.h"

#include <algorithm>

namespace framework {

void EventHub::add_page_listener(const std::string& webview, const std::string& event,
                                 int64_t handler) {
  std::lock_guard lock(m_mutex);
  m_pages.push_back({webview, event, handler});
}

bool EventHub::remove_page_listener(const std::string& webview, const std::string& event,
                                    int64_t handler) {
  std::lock_guard lock(m_mutex);
  auto it = std::find_if(m_pages.begin(), m_pages.end(), [&](const PageListener& listener) {
    return listener.webview == webview && listener.event == event && listener.handler == handler;
  });
  if (it == m_pages.end()) return false;
  m_pages.erase(it);
  return true;
}

void EventHub::forget_webview(const std::string& webview) {
  std::lock_guard lock(m_mutex);
  std::erase_if(m_pages, [&](const PageListener& listener) { return listener.webview == webview; });
}

std::map<std::string, std::vector<int64_t>> EventHub::page_handlers(
    const std::string& event, const std::optional<std::string>& target) const {
  std::lock_guard lock(m_mutex);
  std::map<std::string, std::vector<int64_t>> handlers;
  for (const auto& listener : m_pages) {
    if (listener.event != event) continue;
    if (target && listener.webview != *target) continue;
    handlers[listener.webview].push_back(listener.handler);
  }
  return handlers;
}

ListenerId EventHub::listen(std::string event, EventListener listener) {
  std::lock_guard lock(m_mutex);
  ListenerId id = m_next++;
  m_app.emplace(id, AppListener{std::move(event), std::move(listener)});
  return id;
}

void EventHub::unlisten(ListenerId id) {
  std::lock_guard lock(m_mutex);
  m_app.erase(id);
}

std::vector<EventListener> EventHub::app_listeners(const std::string& event) const {
  std::lock_guard lock(m_mutex);
  std::vector<EventListener> listeners;
  for (const auto& [id, listener] : m_app)
    if (listener.event == event) listeners.push_back(listener.listener);
  return listeners;
}

}  // namespace framework

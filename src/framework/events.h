#pragma once

// Who listens for which event: handlers in pages (by web-view label and the
// page's handler id) and the application's own listeners. Thread-safe.
// Delivery is the application's business; this only keeps the books.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace framework {

// Payloads keep their members in the order they were built, so a page sees
// exactly the object the application meant (plain nlohmann::json would sort
// the keys).
using EventPayload = nlohmann::ordered_json;
using EventListener = std::function<void(const EventPayload& payload)>;
using ListenerId = uint64_t;

class EventHub {
 public:
  void add_page_listener(const std::string& webview, const std::string& event, int64_t handler);
  // Returns false when no such listener was registered.
  bool remove_page_listener(const std::string& webview, const std::string& event, int64_t handler);
  // A new document, or a closed web view, keeps none of its page's handlers.
  void forget_webview(const std::string& webview);

  // The handlers to call for `event`, by web-view label; only those of
  // `target` when one is given.
  std::map<std::string, std::vector<int64_t>> page_handlers(
      const std::string& event, const std::optional<std::string>& target) const;

  ListenerId listen(std::string event, EventListener listener);
  void unlisten(ListenerId id);
  std::vector<EventListener> app_listeners(const std::string& event) const;

 private:
  struct PageListener {
    std::string webview;
    std::string event;
    int64_t handler;
  };
  struct AppListener {
    std::string event;
    EventListener listener;
  };
  mutable std::mutex m_mutex;
  std::vector<PageListener> m_pages;
  std::map<ListenerId, AppListener> m_app;
  ListenerId m_next = 1;
};

}  // namespace framework

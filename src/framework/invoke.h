#pragma once

// One command request from a page, as the command handler receives it: the
// command name, the calling window and web view (taken from WebKit, never
// from the page), the argument reader and the way to answer. An Invoke can be
// moved or copied into a task and answered from any thread. It is answered at most
// once; later answers are ignored. One dropped without an answer leaves the
// page's promise pending.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "framework/application.h"
#include "framework/args.h"
#include "framework/webview.h"
#include "framework/window.h"

namespace framework {

// Delivers one reply text (see channel_request.h) to the page; callable from
// any thread.
class ReplySink {
 public:
  explicit ReplySink(std::function<void(std::string)> deliver) : m_deliver(std::move(deliver)) {}
  // Returns false when an answer was already sent.
  bool send(std::string reply_text) {
    if (m_sent.exchange(true)) return false;
    m_deliver(std::move(reply_text));
    return true;
  }
  bool sent() const { return m_sent; }

 private:
  std::function<void(std::string)> m_deliver;
  std::atomic<bool> m_sent{false};
};

class Invoke {
 public:
  Invoke(std::string command, Args args, Window window, Application app,
         std::shared_ptr<ReplySink> reply, CallingPage page = {});
  // Copies share one answer, so an Invoke fits a std::function task.
  Invoke(const Invoke&) = default;
  Invoke& operator=(const Invoke&) = default;
  Invoke(Invoke&&) = default;
  Invoke& operator=(Invoke&&) = default;

  const std::string& command() const { return m_command; }
  const Args& args() const { return m_args; }
  const Window& window() const { return m_window; }
  WebView webview() const { return m_window.webview(); }
  const Application& app() const { return m_app; }
  // The page the call came from, as admission saw it.
  const CallingPage& page() const { return m_page; }

  // Reads one argument (see args.h).
  template <class T>
  base::Result<T> arg(std::string_view key) const {
    return m_args.get<T>(key);
  }

  void resolve(const nlohmann::json& value);
  void reject(std::string_view message);
  void respond(const base::Result<nlohmann::json>& result);
  bool answered() const { return m_reply->sent(); }

 private:
  std::string m_command;
  Args m_args;
  Window m_window;
  Application m_app;
  std::shared_ptr<ReplySink> m_reply;
  CallingPage m_page;
};

}  // namespace framework

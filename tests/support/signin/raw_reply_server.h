#pragma once

// A plain HTTP server on 127.0.0.1 that answers every request with the same
// bytes, exactly as given, so that a test can send what an HTTP library
// would not: informational heads before the reply, or a head cut short.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace signin_fake {

class RawReplyServer {
 public:
  // Aborts when no port on 127.0.0.1 is free.
  explicit RawReplyServer(std::string reply);
  ~RawReplyServer();  // closes every connection, a stalled one included
  RawReplyServer(const RawReplyServer&) = delete;
  RawReplyServer& operator=(const RawReplyServer&) = delete;

  // "http://127.0.0.1:PORT", without a trailing "/".
  std::string base_url() const;
  // The target of each request line, oldest first ("/api/sso/ticket").
  std::vector<std::string> targets() const;

 private:
  void serve();
  void answer(int connection);

  std::string m_reply;
  int m_listener = -1;
  int m_port = -1;
  std::atomic<bool> m_stopping = false;
  std::thread m_thread;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_targets;
};

}  // namespace signin_fake

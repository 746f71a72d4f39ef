#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/result.h"

namespace e2e {

// A forward proxy for programs under test (HTTPS_PROXY): it answers each
// "CONNECT host:port" with "200 Connection established" and then pipes the
// bytes both ways to 127.0.0.1:443, the fake platform, whatever host was
// asked for (the runner points every platform host there anyway). It opens
// no other connection. Each CONNECT target is recorded.
class ConnectRelay {
 public:
  ConnectRelay() = default;
  ~ConnectRelay();  // ends every tunnel and joins its thread
  ConnectRelay(const ConnectRelay&) = delete;
  ConnectRelay& operator=(const ConnectRelay&) = delete;

  // Listens on 127.0.0.1 and a free port.
  base::Result<void> start();
  // "http://127.0.0.1:PORT", the value for HTTPS_PROXY.
  std::string proxy_url() const;
  // "host:port" of each CONNECT so far, oldest first.
  std::vector<std::string> targets() const;

 private:
  void accept_loop();
  void tunnel(int client);

  int m_listener = -1;
  int m_port = -1;
  std::atomic<bool> m_stopping = false;
  std::thread m_accept_thread;
  mutable std::mutex m_mutex;
  std::vector<std::thread> m_tunnels;
  std::vector<std::string> m_targets;
};

}  // namespace e2e

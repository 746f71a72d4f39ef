#pragma once

// A scripted stand-in for the platform's sign-on endpoints. Each path answers
// what its script says (status, body, a stall before the head or inside the
// body) and every request is recorded. The routes mount onto any
// httplib::Server, so the same platform can be served over plain HTTP in
// integration tests or over HTTPS in end-to-end tests.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace signin_fake {

struct Script {
  int status = 200;
  std::string body;
  // Wait this long before sending anything (a stalled head).
  std::chrono::milliseconds head_delay{0};
  // Send the head, then wait this long before the body (a stalled body).
  std::chrono::milliseconds body_delay{0};
  // After `body`, this many blanks: the same JSON text, only larger. The
  // blanks are made as they are sent, so the test holds none of them.
  size_t trailing_blanks = 0;
  // After `body`, blanks without end (a chunked reply that never finishes).
  bool endless = false;
};

struct Received {
  std::string path;
  httplib::Headers headers;
  std::string body;  // exactly as it arrived

  std::string header(const std::string& name) const;
};

class FakePlatform {
 public:
  FakePlatform() = default;
  ~FakePlatform();
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  // The four sign-on paths.
  static const std::vector<std::string>& paths();

  // What `path` answers from now on. Unscripted paths answer 500.
  void script(const std::string& path, Script script);

  // Registers the four POST routes on `server`.
  void mount(httplib::Server& server);

  std::vector<Received> received() const;
  std::vector<Received> received(const std::string& path) const;

  // Ends every stall at once, so a server can shut down.
  void release_stalls();

 private:
  void answer(const httplib::Request& request, httplib::Response& response);
  void answer_large(const Script& script, httplib::Response& response);
  bool released() const;
  // Sleeps up to `delay`; false when the stalls were released meanwhile.
  bool stall(std::chrono::milliseconds delay);

  mutable std::mutex m_mutex;
  std::condition_variable m_released_cv;
  bool m_released = false;
  std::map<std::string, Script> m_scripts;
  std::vector<Received> m_received;
};

// Serves a FakePlatform over plain HTTP on 127.0.0.1 and a free port.
class LocalServer {
 public:
  explicit LocalServer(FakePlatform& platform);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // "http://127.0.0.1:PORT", without a trailing "/".
  std::string base_url() const;

 private:
  FakePlatform& m_platform;
  httplib::Server m_server;
  int m_port = -1;
  std::thread m_thread;
};

}  // namespace signin_fake

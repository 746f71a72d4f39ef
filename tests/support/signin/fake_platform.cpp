#include "fake_platform.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>

namespace signin_fake {

std::string Received::header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

FakePlatform::~FakePlatform() { release_stalls(); }

const std::vector<std::string>& FakePlatform::paths() {
  static const std::vector<std::string> all = {"/api/auth/refresh", "/api/sso/ticket",
                                               "/api/sso/client-session", "/api/auth/logout"};
  return all;
}

void FakePlatform::script(const std::string& path, Script script) {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_scripts[path] = std::move(script);
}

void FakePlatform::mount(httplib::Server& server) {
  for (const std::string& path : paths()) {
    server.Post(path, [this](const httplib::Request& request, httplib::Response& response) {
      answer(request, response);
    });
  }
}

std::vector<Received> FakePlatform::received() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_received;
}

std::vector<Received> FakePlatform::received(const std::string& path) const {
  std::vector<Received> matching;
  for (Received& r : received()) {
    if (r.path == path) matching.push_back(std::move(r));
  }
  return matching;
}

void FakePlatform::release_stalls() {
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_released = true;
  }
  m_released_cv.notify_all();
}

bool FakePlatform::stall(std::chrono::milliseconds delay) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return !m_released_cv.wait_for(lock, delay, [this] { return m_released; });
}

void FakePlatform::answer(const httplib::Request& request, httplib::Response& response) {
  Script script{500, R"({"error":"unscripted"})"};
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_received.push_back(Received{request.path, request.headers, request.body});
    if (auto it = m_scripts.find(request.path); it != m_scripts.end()) script = it->second;
  }
  if (script.head_delay.count() > 0 && !stall(script.head_delay)) return;
  response.status = script.status;
  if (script.trailing_blanks > 0 || script.endless) {
    answer_large(script, response);
    return;
  }
  if (script.body_delay.count() == 0) {
    response.set_content(script.body, "application/json");
    return;
  }
  auto body = std::make_shared<std::string>(script.body);
  auto delay = script.body_delay;
  response.set_content_provider(
      body->size(), "application/json",
      [this, body, delay](size_t offset, size_t length, httplib::DataSink& sink) {
        if (offset == 0 && !stall(delay)) return false;
        sink.write(body->data() + offset, length);
        return true;
      });
}

void FakePlatform::answer_large(const Script& script, httplib::Response& response) {
  auto body = std::make_shared<std::string>(script.body);
  auto blanks = std::make_shared<std::string>(64 * 1024, ' ');
  // The bytes of the whole reply from `offset` on, at most `length` of them.
  auto write_from = [body, blanks](size_t offset, size_t length, httplib::DataSink& sink) {
    if (offset < body->size()) {
      return sink.write(body->data() + offset, std::min(length, body->size() - offset));
    }
    return sink.write(blanks->data(), std::min(length, blanks->size()));
  };
  if (script.endless) {
    response.set_chunked_content_provider(
        "application/json", [this, write_from](size_t offset, httplib::DataSink& sink) {
          return !released() && write_from(offset, 64 * 1024, sink);
        });
    return;
  }
  response.set_content_provider(
      script.body.size() + script.trailing_blanks, "application/json",
      [this, write_from](size_t offset, size_t length, httplib::DataSink& sink) {
        return !released() && write_from(offset, length, sink);
      });
}

bool FakePlatform::released() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_released;
}

LocalServer::LocalServer(FakePlatform& platform) : m_platform(platform) {
  m_platform.mount(m_server);
  m_port = m_server.bind_to_any_port("127.0.0.1");
  if (m_port < 0) {
    std::fprintf(stderr, "fake platform: no free port on 127.0.0.1\n");
    std::abort();
  }
  m_thread = std::thread([this] { m_server.listen_after_bind(); });
  while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalServer::~LocalServer() {
  m_platform.release_stalls();
  m_server.stop();
  if (m_thread.joinable()) m_thread.join();
}

std::string LocalServer::base_url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

}  // namespace signin_fake

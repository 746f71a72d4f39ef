#include "e2e/fake_platform.h"

#include <algorithm>
#include <cctype>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "e2e/e2e_environment.h"

namespace e2e {
namespace {

constexpr char kLoopback[] = "127.0.0.1";
constexpr int kHttpsPort = 443;
constexpr int kHttpPort = 80;
// A web view opens several keep-alive connections per host and keeps them
// open; the default pool (about one thread per core) could leave a request
// waiting for a keep-alive timeout on a small machine.
constexpr size_t kServerThreads = 64;

// The Host header without its port, lower-cased, as pages are keyed by it.
std::string host_name(const std::string& host_header) {
  std::string host = host_header;
  size_t colon = host.rfind(':');
  size_t bracket = host.rfind(']');  // an IPv6 literal holds colons of its own
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    host.resize(colon);
  }
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return host;
}

// httplib binds with SO_REUSEPORT, which lets a second server (a stray one of
// an earlier test) share the port and take part of the connections. The
// option has to stay: on some kernels address reuse alone does not let a
// server bind over the TIME_WAIT connections of the previous run. So a
// listener already there is found by connecting to it first.
bool someone_listens_on(int port) {
  int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, kLoopback, &address.sin_addr);
  bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return connected;
}

void allow_any_origin(httplib::Response& response) {
  response.set_header("Access-Control-Allow-Origin", "*");
}

}  // namespace

FakePlatform::FakePlatform()
    : m_https(std::make_unique<httplib::SSLServer>(environment().tls_cert.c_str(),
                                                   environment().tls_key.c_str())) {
  for (httplib::Server* server : {m_https.get(), &m_http}) {
    server->new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  }
  m_https->set_post_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) {
        record("https", request, response);
      });
  m_http.set_post_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) {
        record("http", request, response);
      });
}

FakePlatform::~FakePlatform() {
  if (!m_started) return;
  m_https->stop();
  m_http.stop();
  m_https_thread.join();
  m_http_thread.join();
}

base::Result<void> FakePlatform::start() {
  if (m_started) return base::err("the fake platform is already started");
  if (!under_runner()) {
    return base::err("the fake platform needs run-e2e (it provides the test certificate)");
  }
  if (!m_https->is_valid()) {
    return base::err("cannot load the test certificate " + environment().tls_cert + " or key " +
                     environment().tls_key);
  }
  for (int port : {kHttpsPort, kHttpPort}) {
    if (someone_listens_on(port)) {
      return base::err("127.0.0.1:" + std::to_string(port) +
                       " is taken (another server or end-to-end test?)");
    }
  }
  if (!m_routes_added) {
    add_builtin_routes(*m_https);
    add_builtin_routes(m_http);
    m_routes_added = true;
  }
  if (!m_https->bind_to_port(kLoopback, kHttpsPort)) {
    return base::err("cannot listen on 127.0.0.1:443 (another server or end-to-end test?)");
  }
  if (!listen_in_background(*m_https, m_https_thread, m_https_done)) {
    return base::err("the HTTPS server of the fake platform stopped at once");
  }
  // From here a failure has to stop the HTTPS server again: a bound socket
  // left behind would take connections that nobody answers.
  if (!m_http.bind_to_port(kLoopback, kHttpPort)) {
    m_https->stop();
    m_https_thread.join();
    return base::err("cannot listen on 127.0.0.1:80 (another server or end-to-end test?)");
  }
  if (!listen_in_background(m_http, m_http_thread, m_http_done)) {
    m_https->stop();
    m_https_thread.join();
    return base::err("the HTTP server of the fake platform stopped at once");
  }
  m_started = true;
  return {};
}

bool FakePlatform::listen_in_background(httplib::Server& server, std::thread& thread,
                                        std::atomic<bool>& done) {
  done = false;
  thread = std::thread([&server, &done] {
    server.listen_after_bind();
    done = true;
  });
  // httplib's stop() does nothing until the listen loop runs, so a server
  // stopped right after this would never be joined. Wait for the loop.
  while (!server.is_running() && !done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (done) thread.join();
  return !done;
}

void FakePlatform::serve(const std::string& path, Page page) {
  std::lock_guard lock(m_mutex);
  std::string host = host_name(page.host);
  m_pages.insert_or_assign({std::move(host), path}, std::move(page));
}

void FakePlatform::add_builtin_routes(httplib::Server& server) {
  server.Post("/__report", [this](const httplib::Request& request, httplib::Response& response) {
    answer_report(request, response);
  });
  server.Options("/__report", [](const httplib::Request&, httplib::Response& response) {
    allow_any_origin(response);
    response.set_header("Access-Control-Allow-Methods", "POST");
    response.set_header("Access-Control-Allow-Headers", "Content-Type");
    response.status = 204;
  });
  server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    answer_page(request, response);
  });
}

void FakePlatform::answer_page(const httplib::Request& request, httplib::Response& response) {
  std::lock_guard lock(m_mutex);
  auto found = m_pages.find({host_name(request.get_header_value("Host")), request.path});
  if (found == m_pages.end()) found = m_pages.find({std::string(), request.path});
  if (found == m_pages.end()) {
    response.status = 404;
    response.set_content("no page at " + request.path, "text/plain");
    return;
  }
  const Page& page = found->second;
  response.status = page.status;
  for (const auto& [name, value] : page.headers) response.set_header(name, value);
  response.set_content(page.body, page.content_type);
}

void FakePlatform::answer_report(const httplib::Request& request, httplib::Response& response) {
  allow_any_origin(response);
  auto report = nlohmann::json::parse(request.body, nullptr, /*allow_exceptions=*/false);
  if (report.is_discarded()) {
    response.status = 400;
    response.set_content("a report is one JSON value", "text/plain");
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    m_reports.push_back(std::move(report));
  }
  m_changed.notify_all();
  response.status = 204;
}

void FakePlatform::record(const std::string& scheme, const httplib::Request& request,
                          const httplib::Response& response) {
  RecordedRequest recorded{scheme,          request.get_header_value("Host"),
                           request.method,  request.path,
                           request.target,  request.params,
                           request.headers, request.body,
                           response.status};
  {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(std::move(recorded));
  }
  m_changed.notify_all();
}

std::vector<RecordedRequest> FakePlatform::requests() const {
  std::lock_guard lock(m_mutex);
  return m_requests;
}

std::vector<nlohmann::json> FakePlatform::reports() const {
  std::lock_guard lock(m_mutex);
  return m_reports;
}

std::optional<RecordedRequest> FakePlatform::wait_for_request(
    const std::function<bool(const RecordedRequest&)>& match, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  std::optional<RecordedRequest> found;
  m_changed.wait_for(lock, timeout, [&] {
    auto it = std::find_if(m_requests.begin(), m_requests.end(), match);
    if (it != m_requests.end()) found = *it;
    return found.has_value();
  });
  return found;
}

std::optional<nlohmann::json> FakePlatform::wait_for_report(
    const std::function<bool(const nlohmann::json&)>& match, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  std::optional<nlohmann::json> found;
  m_changed.wait_for(lock, timeout, [&] {
    auto it = std::find_if(m_reports.begin(), m_reports.end(), match);
    if (it != m_reports.end()) found = *it;
    return found.has_value();
  });
  return found;
}

std::optional<nlohmann::json> FakePlatform::wait_for_report(std::chrono::milliseconds timeout) {
  return wait_for_report([](const nlohmann::json&) { return true; }, timeout);
}

}  // namespace e2e

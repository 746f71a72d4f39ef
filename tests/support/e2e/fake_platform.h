#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/result.h"

namespace e2e {

// One request as the fake platform received it.
struct RecordedRequest {
  std::string scheme;        // "https" (port 443) or "http" (port 80)
  std::string host;          // the Host header, port included when sent
  std::string method;
  std::string path;          // decoded path, without the query
  std::string target;        // path and query exactly as sent
  httplib::Params query;     // decoded query parameters
  httplib::Headers headers;  // names compare case-insensitively
  std::string body;
  int status = 0;            // the status the fake answered with
};

// A page that the fake platform serves.
struct Page {
  Page(std::string body_text = {}, std::string type = "text/html; charset=utf-8")
      : body(std::move(body_text)), content_type(std::move(type)) {}

  std::string body;
  std::string content_type;
  int status = 200;
  httplib::Headers headers;  // extra response headers
  std::string host;          // serve only for this Host (no port); empty: any host
};

// The platform as the program under test sees it: every platform host (the
// runner points them all at 127.0.0.1) answered by one HTTPS server on port
// 443 with the runner's test certificate, and the same routes over plain
// HTTP on port 80.
//
// Built in: pages registered with serve(), and the report endpoint
// POST /__report, which test pages call with a JSON body to say what they
// saw (see kReportScript). Every request on either port is recorded.
//
// Other fixtures mount routes of their own on https_server()/http_server()
// before start(); httplib tries routes in the order they were added, and the
// built-in ones are added last, by start(). Do not replace the servers'
// post-routing handler: it does the recording.
class FakePlatform {
 public:
  FakePlatform();
  ~FakePlatform();  // stops both servers and joins their threads
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  httplib::Server& https_server() { return *m_https; }
  httplib::Server& http_server() { return m_http; }

  // Binds 127.0.0.1:443 and 127.0.0.1:80 and starts serving. Fails with a
  // text when not under run-e2e, when the certificate cannot be loaded or a
  // port is taken; nothing is left running then.
  base::Result<void> start();

  // Serves `page` at `path` (exact match, query ignored); may be called at any
  // time, before or after start(), and replaces an earlier page at that path
  // and host.
  void serve(const std::string& path, Page page);
  void serve(const std::string& path, std::string html) { serve(path, Page{std::move(html)}); }

  // Every request so far, oldest first.
  std::vector<RecordedRequest> requests() const;
  // Waits for a request that satisfies `match`; the first one, or nothing
  // after `timeout`.
  std::optional<RecordedRequest> wait_for_request(
      const std::function<bool(const RecordedRequest&)>& match, std::chrono::milliseconds timeout);

  // Every report so far, oldest first.
  std::vector<nlohmann::json> reports() const;
  // Waits for a report that satisfies `match` (every report when none is
  // given); the first one, or nothing after `timeout`.
  std::optional<nlohmann::json> wait_for_report(
      const std::function<bool(const nlohmann::json&)>& match, std::chrono::milliseconds timeout);
  std::optional<nlohmann::json> wait_for_report(std::chrono::milliseconds timeout);

 private:
  void add_builtin_routes(httplib::Server& server);
  // Runs `server`'s listen loop on `thread`; true once it is running, false
  // (thread joined) when the loop ended at once.
  static bool listen_in_background(httplib::Server& server, std::thread& thread,
                                   std::atomic<bool>& done);
  void record(const std::string& scheme, const httplib::Request& request,
              const httplib::Response& response);
  void answer_page(const httplib::Request& request, httplib::Response& response);
  void answer_report(const httplib::Request& request, httplib::Response& response);

  std::unique_ptr<httplib::Server> m_https;
  httplib::Server m_http;
  std::thread m_https_thread;
  std::thread m_http_thread;
  bool m_started = false;
  bool m_routes_added = false;  // a failed start() may be tried again
  std::atomic<bool> m_https_done = false;
  std::atomic<bool> m_http_done = false;

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::map<std::pair<std::string, std::string>, Page> m_pages;  // (host, path)
  std::vector<RecordedRequest> m_requests;
  std::vector<nlohmann::json> m_reports;
};

// A script for test pages: defines window.__e2eReport(value), which posts
// `value` as JSON to /__report of the page's own origin and returns the
// fetch promise. Text/plain keeps the request simple (no preflight), so a
// page of any origin can use it. Put it in a <script> before the page's own.
inline constexpr char kReportScript[] =
    "window.__e2eReport = function (value) {"
    " return fetch('/__report', {method: 'POST', body: JSON.stringify(value),"
    " headers: {'Content-Type': 'text/plain'}, keepalive: true}); };";

}  // namespace e2e

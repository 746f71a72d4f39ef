#include "signin/signin_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "signin/curl_library.h"

namespace signin {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kUserAgent[] = "TovriDesktop-Signin/0.1.0";
constexpr long kConnectTimeoutMs = 4000;
constexpr auto kHeadLimit = std::chrono::seconds(8);
constexpr auto kBodyLimit = std::chrono::seconds(8);
// The largest real reply is a few KB.
constexpr size_t kBodyLimitBytes = size_t{1} << 20;

struct Transfer {
  CURL* curl;
  BodyReading reading;
  Clock::time_point head_deadline;
  Clock::time_point body_deadline;
  bool head_done = false;
  long status = 0;
  std::string body;
};

bool is_success(long status) { return status >= 200 && status <= 299; }

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t length = size * count;
  std::string_view line(data, length);
  // Trailers after a chunked body end with a blank line too.
  if (t->head_done || (line != "\r\n" && line != "\n")) return length;
  // Only the platform's final head counts: an informational 1xx head is
  // followed by another, and a proxy's answer to CONNECT never reaches here.
  long status = 0;
  curl_library().easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200) return length;
  t->status = status;
  t->head_done = true;
  t->body_deadline = Clock::now() + kBodyLimit;
  // The body of a failure status, or of a reply nobody reads, is not read.
  if (!is_success(t->status) || t->reading == BodyReading::Skip) return 0;
  return length;
}

// A body past the limit ends the transfer; the reply then has no body.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (length > kBodyLimitBytes - t->body.size()) return 0;
  t->body.append(data, length);
  return length;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  const auto now = Clock::now();
  if (!t->head_done) return now >= t->head_deadline ? 1 : 0;
  return now >= t->body_deadline ? 1 : 0;
}

struct SlistFree {
  void operator()(curl_slist* list) const { curl_library().slist_free_all(list); }
};

}  // namespace

SigninClient::SigninClient(std::string base_url) : m_base_url(std::move(base_url)) {
  static std::once_flag global_init;
  std::call_once(global_init, [] { curl_library().global_init(CURL_GLOBAL_DEFAULT); });
  m_curl = curl_library().easy_init();
}

SigninClient::SigninClient(SigninClient&& other) noexcept
    : m_base_url(std::move(other.m_base_url)), m_curl(other.m_curl) {
  other.m_curl = nullptr;
}

SigninClient::~SigninClient() {
  if (m_curl) curl_library().easy_cleanup(static_cast<CURL*>(m_curl));
}

SigninClient signin_client(std::string_view base_url) { return SigninClient(std::string(base_url)); }

NetResult<HttpReply> SigninClient::post(std::string_view path, const std::string& body,
                                        const std::optional<std::string>& authorization,
                                        BodyReading reading) {
  CURL* curl = static_cast<CURL*>(m_curl);
  if (!curl) return NetError::Failed;
  const CurlLibrary& lib = curl_library();

  std::string url = m_base_url;
  url.append(path);

  curl_slist* raw_headers = lib.slist_append(nullptr, "Content-Type: application/json");
  if (authorization) {
    std::string header = "Authorization: " + *authorization;
    raw_headers = lib.slist_append(raw_headers, header.c_str());
  }
  std::unique_ptr<curl_slist, SlistFree> headers(raw_headers);
  if (!headers) return NetError::Failed;

  Transfer t;
  t.curl = curl;
  t.reading = reading;
  t.head_deadline = Clock::now() + kHeadLimit;

  lib.easy_reset(curl);
  lib.easy_setopt(curl, CURLOPT_URL, url.c_str());
  lib.easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  // The connect time-out covers the name lookup too, but a lookup stuck on a
  // silent name server would still be waited for when the transfer ends.
  lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  lib.easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
  // Worker threads run exchanges side by side; signals would cross them.
  lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(curl, CURLOPT_POST, 1L);
  lib.easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  lib.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  lib.easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  lib.easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  lib.easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  lib.easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  lib.easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

  CURLcode code = lib.easy_perform(curl);
  // Drop the header list before it is freed; the handle is kept for reuse.
  lib.easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);

  if (!t.head_done) return NetError::Failed;
  HttpReply reply;
  reply.status = t.status;
  if (code == CURLE_OK && is_success(t.status) && reading == BodyReading::Read) {
    reply.body = std::move(t.body);
  }
  return reply;
}

}  // namespace signin

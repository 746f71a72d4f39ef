#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/settings.h"
#include "signin/net_error.h"

namespace signin {

// A reply as far as it was received: the final status, and the body when the
// caller asked for it and it arrived complete within the body limits.
struct HttpReply {
  long status = 0;
  std::optional<std::string> body;
};

enum class BodyReading { Read, Skip };

// The blocking HTTPS client of the shared sign-in: User-Agent
// "TovriDesktop-Signin/0.1.0", 4 s to connect (name lookup included), 8 s
// until the final reply's status and headers, then 8 s more for a body of at
// most 1 MiB. A name lookup still running at the connect time-out is left to
// end on its own thread. Redirects are not followed and proxies come from the
// environment. Not for use by two threads at once.
class SigninClient {
 public:
  explicit SigninClient(std::string base_url);
  ~SigninClient();
  SigninClient(SigninClient&& other) noexcept;
  SigninClient(const SigninClient&) = delete;
  SigninClient& operator=(const SigninClient&) = delete;
  SigninClient& operator=(SigninClient&&) = delete;

  // POSTs the compact JSON `body` to the base address followed by `path`,
  // with `authorization` as the Authorization header when given. A failure
  // status stops the transfer at the head: its body is never read. Returns
  // NetError::Failed when no final reply head arrived in time; a proxy's
  // answer and informational 1xx heads do not count.
  NetResult<HttpReply> post(std::string_view path, const std::string& body,
                            const std::optional<std::string>& authorization,
                            BodyReading reading);

  const std::string& base_url() const { return m_base_url; }

 private:
  std::string m_base_url;
  void* m_curl;  // CURL*, owned; connections are reused across requests
};

// A client for the sign-on platform at `base_url` (scheme and host, no path,
// no trailing "/"). Never fails.
SigninClient signin_client(std::string_view base_url = base::settings::kBaseUrl);

}  // namespace signin

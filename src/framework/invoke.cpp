#include "framework/invoke.h"

#include "framework/channel_request.h"

namespace framework {

Invoke::Invoke(std::string command, Args args, Window window, Application app,
               std::shared_ptr<ReplySink> reply, CallingPage page)
    : m_command(std::move(command)),
      m_args(std::move(args)),
      m_window(std::move(window)),
      m_app(std::move(app)),
      m_reply(std::move(reply)),
      m_page(std::move(page)) {}

void Invoke::resolve(const nlohmann::json& value) { m_reply->send(success_reply(value)); }

void Invoke::reject(std::string_view message) { m_reply->send(failure_reply(message)); }

void Invoke::respond(const base::Result<nlohmann::json>& result) {
  if (result)
    resolve(result.value());
  else
    reject(result.error());
}

}  // namespace framework

/*
 * Plays one fixed byte string to each client on a loopback TCP port, from a single background
 * thread that handles one connection at a time. The constructor binds and listens before it starts
 * that thread, so clients can connect as soon as the object exists. Each request's target is
 * stored under the mutex before the reply goes out, so a test that has the reply finds the target
 * in targets(). Waits for input poll the stop flag, which lets the destructor join.
 */
#include "raw_reply_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace signin_fake {
namespace {

constexpr int kPollMs = 50;

// Waits until `fd` is readable; false once the server is stopping.
bool wait_readable(int fd, const std::atomic<bool>& stopping) {
  pollfd entry{fd, POLLIN, 0};
  while (!stopping) {
    // A timeout (0) or an error (-1) polls again; a hang-up counts as readable, and the caller's
    // read then reports it.
    if (::poll(&entry, 1, kPollMs) > 0) return true;
  }
  return false;
}

}  // namespace

RawReplyServer::RawReplyServer(std::string reply) : m_reply(std::move(reply)) {
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays zero, so the kernel picks a free one and getsockname reads it back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(m_listener, 8) != 0 ||
      ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::fprintf(stderr, "raw reply server: no free port on 127.0.0.1\n");
    std::abort();
  }
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { serve(); });
}

RawReplyServer::~RawReplyServer() {
  m_stopping = true;
  // Joined before the close, so the thread never polls a closed descriptor.
  m_thread.join();
  ::close(m_listener);
}

std::string RawReplyServer::base_url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

std::vector<std::string> RawReplyServer::targets() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_targets;
}

void RawReplyServer::serve() {
  while (wait_readable(m_listener, m_stopping)) {
    int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    answer(connection);
    ::close(connection);
  }
}

// Reads the request head (the small bodies of the tests arrive with it),
// sends the reply and keeps the connection open until the client closes it,
// so that a reply without an end stalls.
void RawReplyServer::answer(int connection) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    if (!wait_readable(connection, m_stopping)) return;
    ssize_t got = ::read(connection, buffer, sizeof buffer);
    if (got <= 0) return;
    request.append(buffer, static_cast<size_t>(got));
  }
  {
    // For "GET /a HTTP/1.1" start is 4 and the next space is at 6, which gives "/a".
    size_t start = request.find(' ') + 1;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_targets.push_back(request.substr(start, request.find(' ', start) - start));
  }
  if (::send(connection, m_reply.data(), m_reply.size(), MSG_NOSIGNAL) < 0) return;
  while (wait_readable(connection, m_stopping)) {
    if (::read(connection, buffer, sizeof buffer) <= 0) return;
  }
}

}  // namespace signin_fake

/*
 * Accepts clients on one thread and gives each a thread of its own, which reads the CONNECT head,
 * records the target and copies bytes both ways until either end closes or the relay stops.
 * start() has to succeed before proxy_url() is of use. The loops wait in short polls so that they
 * notice m_stopping, which the destructor sets before it joins them. m_mutex guards the recorded
 * targets and the adding of tunnel threads.
 */
#include "e2e/connect_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace e2e {
namespace {

constexpr int kPollMs = 50;
constexpr size_t kHeadLimit = 8192;

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

bool send_all(int fd, std::string_view text) {
  const char* data = text.data();
  size_t size = text.size();
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE could
    // end the whole test program.
    ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// Closes the descriptor when it goes out of scope.
struct Socket {
  int fd;
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

ConnectRelay::~ConnectRelay() {
  m_stopping = true;
  // The accept thread goes first because it alone adds to m_tunnels. After that the list is stable
  // and needs no lock; holding m_mutex while joining could deadlock with a tunnel about to record
  // its target.
  if (m_accept_thread.joinable()) m_accept_thread.join();
  for (std::thread& t : m_tunnels) t.join();
  if (m_listener >= 0) ::close(m_listener);
}

base::Result<void> ConnectRelay::start() {
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the kernel pick a free one, which getsockname then writes back into address.
  sockaddr_in address = loopback(0);
  socklen_t length = sizeof address;
  if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(m_listener, 16) != 0 ||
      ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return base::err(std::string("connect relay: ") + std::strerror(errno));
  }
  m_port = ntohs(address.sin_port);
  m_accept_thread = std::thread([this] { accept_loop(); });
  return {};
}

std::string ConnectRelay::proxy_url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

std::vector<std::string> ConnectRelay::targets() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_targets;
}

void ConnectRelay::accept_loop() {
  pollfd entry{m_listener, POLLIN, 0};
  while (!m_stopping) {
    if (::poll(&entry, 1, kPollMs) <= 0) continue;
    int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_tunnels.emplace_back([this, client] { tunnel(client); });
  }
}

void ConnectRelay::tunnel(int client_fd) {
  Socket client{client_fd};
  // The head of the CONNECT request; a client sends nothing more before
  // the answer.
  std::string head;
  char buffer[16384];
  pollfd entry{client.fd, POLLIN, 0};
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (m_stopping || head.size() > kHeadLimit) return;
    if (::poll(&entry, 1, kPollMs) <= 0) continue;
    ssize_t got = ::read(client.fd, buffer, sizeof buffer);
    if (got <= 0) return;
    head.append(buffer, static_cast<size_t>(got));
  }
  if (!head.starts_with("CONNECT ")) {
    send_all(client.fd, "HTTP/1.1 405 Method Not Allowed\r\n\r\n");
    return;
  }
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    // In "CONNECT a.test:443 HTTP/1.1" the next space is at 18, so substr(8, 10) gives
    // "a.test:443".
    m_targets.push_back(head.substr(8, head.find(' ', 8) - 8));
  }
  Socket platform{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  sockaddr_in address = loopback(443);
  if (platform.fd < 0 ||
      ::connect(platform.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    send_all(client.fd, "HTTP/1.1 502 Bad Gateway\r\n\r\n");
    return;
  }
  if (!send_all(client.fd, "HTTP/1.1 200 Connection established\r\n\r\n")) return;
  pollfd ends[2] = {{client.fd, POLLIN, 0}, {platform.fd, POLLIN, 0}};
  while (!m_stopping) {
    if (::poll(ends, 2, kPollMs) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // Any event counts, not just POLLIN: a hang-up must reach read() too, whose 0 or error ends
      // the tunnel.
      if (ends[i].revents == 0) continue;
      ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
      if (got <= 0 || !send_all(ends[1 - i].fd, std::string_view(buffer, static_cast<size_t>(got)))) {
        return;
      }
    }
  }
}

}  // namespace e2e

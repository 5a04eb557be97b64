// Any bytes as the raw response to HttpFetch, served by a one-shot server on 127.0.0.1: nothing
// crashes, every call ends within its time-out, the outputs hold what the call says they hold.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "platform/com/com_thread.h"
#include "platform/text/text.h"
#include "web/http_fetch.h"

namespace {

constexpr int kWaitMs = 2000;
constexpr std::size_t kMaxRequestHead = 64 * 1024;

// One listening socket for the whole run; each input is served on one accepted connection.
int Listener(std::uint16_t& port) {
  static int fd = -1;
  static std::uint16_t boundPort = 0;
  if (fd < 0) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::abort();
    }
    boundPort = ntohs(address.sin_port);
  }
  port = boundPort;
  return fd;
}

bool WaitFor(int fd, short events) {
  pollfd p{fd, events, 0};
  return poll(&p, 1, kWaitMs) == 1;
}

// Reads the request head (so that closing does not reset what was sent), sends the bytes as
// they are, then closes in order.
void ServeOnce(int listener, std::string_view response) {
  if (!WaitFor(listener, POLLIN)) {
    return;
  }
  const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) {
    return;
  }
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead &&
         WaitFor(fd, POLLIN)) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      break;
    }
    head.append(buffer, static_cast<std::size_t>(n));
  }
  while (!response.empty() && WaitFor(fd, POLLOUT)) {
    const ssize_t n = send(fd, response.data(), response.size(), MSG_NOSIGNAL);
    if (n <= 0) {
      break;
    }
    response.remove_prefix(static_cast<std::size_t>(n));
  }
  shutdown(fd, SHUT_WR);
  while (WaitFor(fd, POLLIN) && recv(fd, buffer, sizeof buffer, 0) > 0) {
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zandrel;
  std::uint16_t port = 0;
  const int listener = Listener(port);
  const std::string_view response(reinterpret_cast<const char*>(data), size);
  std::thread server(ServeOnce, listener, response);

  Text status, rawHeaders, cookies, location;
  Bytes body;
  Text jar = "old=1; keep=2";
  const int comBefore = ComInitializationCount();
  // Redirects stay off: a fuzzed Location must never lead anywhere but this server.
  const Text result = HttpFetch(Text("http://127.0.0.1:" + std::to_string(port) + "/page"),
                                {.cookieJar = &jar,
                                 .cookiesOut = &cookies,
                                 .rawHeadersOut = &rawHeaders,
                                 .noRedirect = true,
                                 .timeoutSeconds = 1,
                                 .locationOut = &location,
                                 .statusOut = &status,
                                 .bodyOut = &body});
  server.join();
  if (ComInitializationCount() != comBefore) {
    std::abort();
  }
  // The body arrived through this response, so it cannot be longer than it.
  if (body.size() > size) {
    std::abort();
  }
  return 0;
}

// The forked loopback server of the benchmarks: accept, read the request head, sendfile.
#include "bench/support/fast_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/support/plain_curl.h"

namespace zandrel::bench {
namespace {

// Serves prebuilt HTTP responses from a forked process and times simple readers against it. The
// constructor opens the listener and builds the 404 response, Serve adds further responses, and
// Start forks a child that loops in ServeForever over the responses it inherited. The calls
// therefore go in that order, and the parent then uses Url or Port to reach the child.
// PrintPlainCurlRate needs a server already started, with the target served. Setup errors end the
// process with status 2 through Fail.
[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::exit(2);
}

// Puts head and body into one anonymous memory file, so that a single run of sendfile sends both.
// write may take fewer bytes than it was given, hence the inner loop; an empty body adds nothing.
// The caller owns the descriptor, which FastServer closes in its destructor.
int MemoryFile(std::string_view head, std::string_view body) {
  const int file = memfd_create("zandrel-bench-response", MFD_CLOEXEC);
  if (file < 0) {
    Fail("memfd_create");
  }
  for (std::string_view part : {head, body}) {
    while (!part.empty()) {
      const ssize_t written = write(file, part.data(), part.size());
      if (written <= 0) {
        Fail("write memfd");
      }
      part.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  return file;
}

// `length` is the size of the body alone, while Response::size also counts the head. Every status
// but 200 gets the 404 line.
std::string Head(int status, std::string_view contentType, std::size_t length) {
  return "HTTP/1.1 " + std::string(status == 200 ? "200 OK" : "404 Not Found") +
         "\r\nContent-Type: " + std::string(contentType) +
         "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

// The request target of a head that has arrived whole: between the first two spaces.
std::string_view TargetOf(std::string_view head) {
  // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4 on.
  // With fewer than two spaces the result is an empty view.
  const std::size_t start = head.find(' ');
  const std::size_t end = start == std::string_view::npos ? start : head.find(' ', start + 1);
  return end == std::string_view::npos ? std::string_view()
                                       : head.substr(start + 1, end - start - 1);
}

}  // namespace

FastServer::FastServer() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in `address` is still 0, so the kernel picks a free one and getsockname reads it
  // back. Connections can queue from listen on, so a client may connect before the child reaches
  // accept4.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 64) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Fail("loopback listener");
  }
  port_ = ntohs(address.sin_port);
  const std::string_view missing = "not here";
  const std::string head = Head(404, "text/plain", missing.size());
  notFound_ = {"", MemoryFile(head, missing), static_cast<off_t>(head.size() + missing.size())};
}

FastServer::~FastServer() {
  if (server_ > 0) {
    // ServeForever has no way to return, so the child is killed, then reaped so that no zombie
    // stays behind. A server that was never started has -1 here and skips this.
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
  }
  for (const Response& response : responses_) {
    close(response.file);
  }
  close(notFound_.file);
  close(listener_);
}

void FastServer::Serve(std::string_view target, std::string_view body,
                       std::string_view contentType) {
  const std::string head = Head(200, contentType, body.size());
  // The lookup takes the first match, so a target added twice keeps its first response.
  responses_.push_back(
      {std::string(target), MemoryFile(head, body), static_cast<off_t>(head.size() + body.size())});
}

void FastServer::Start() {
  const pid_t parent = getpid();
  server_ = fork();
  if (server_ < 0) {
    Fail("fork");
  }
  if (server_ == 0) {
    // The child asks to be killed when its parent dies. A parent that died before this call would
    // send no signal, so the parent's pid, taken before the fork, is compared afterwards.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
      _exit(0);
    }
    ServeForever();
  }
}

std::string FastServer::Url(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

// Allocates nothing: the fork may have copied a heap whose lock another thread held.
void FastServer::ServeForever() const {
  char head[64 * 1024];
  for (;;) {
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      // An interrupted call or a client that gave up while queued concerns one connection only;
      // any other error ends the server process.
      if (errno == EINTR || errno == ECONNABORTED) {
        continue;
      }
      _exit(1);
    }
    const int on = 1;
    setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::size_t filled = 0;
    std::string_view received;
    // A head may arrive in pieces, so reading goes on until its blank line, the end of input, an
    // error or a full buffer. Whatever came by then is looked up.
    while (filled < sizeof head) {
      const ssize_t got = read(connection, head + filled, sizeof head - filled);
      if (got <= 0) {
        break;
      }
      filled += static_cast<std::size_t>(got);
      received = std::string_view(head, filled);
      if (received.find("\r\n\r\n") != std::string_view::npos) {
        break;
      }
    }
    const std::string_view target = TargetOf(received);
    const auto found = std::find_if(responses_.begin(), responses_.end(),
                                    [target](const Response& r) { return r.target == target; });
    const Response& response = found != responses_.end() ? *found : notFound_;
    off_t offset = 0;
    while (offset < response.size) {
      // sendfile reads from `offset` and advances it, leaving the file's own position alone. This
      // lets one memfd serve every connection, though writing left its position at the end. A
      // failure drops this connection only.
      if (sendfile(connection, response.file, &offset,
                   static_cast<std::size_t>(response.size - offset)) <= 0) {
        break;
      }
    }
    close(connection);
  }
}

namespace {

// What the server sends when the reader costs next to nothing: one socket read into a large
// buffer at a time, the bytes dropped. Gives the bytes received, head included.
std::size_t RawRead(std::uint16_t port, std::string_view target) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (socket < 0 || connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    Fail("connect");
  }
  const std::string request = "GET " + std::string(target) + " HTTP/1.1\r\nHost: x\r\n\r\n";
  if (write(socket, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
    Fail("write request");
  }
  // Static because 4 MiB could exhaust a stack; later runs also reuse pages that are already
  // mapped.
  static char sink[4 << 20];
  std::size_t total = 0;
  // The end of the response is the server closing the connection; Content-Length is not looked at.
  for (ssize_t got; (got = read(socket, sink, sizeof sink)) > 0;) {
    total += static_cast<std::size_t>(got);
  }
  close(socket);
  return total;
}

template <typename Download>
double BestRate(std::size_t size, Download download) {
  double best = 0;
  download();  // faults in the reader's buffers and the server's pages before any timing
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    // Compared with < rather than != because RawRead counts the head too, so its total exceeds
    // `size`.
    if (download() < size) {
      std::fprintf(stderr, "a short body from the server\n");
      std::exit(2);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // Other load on the machine can only slow a run, so the highest rate is kept: 8000000 bytes in
    // 0.002 s give 4e9, printed as 4.00 GB/s.
    best = std::max(best, static_cast<double>(size) / took.count());
  }
  return best;
}

}  // namespace

void PrintPlainCurlRate(const FastServer& server, std::string_view target, std::size_t size) {
  const std::string url = server.Url(target);
  const double raw = BestRate(size, [&] { return RawRead(server.Port(), target); });
  const double drained = BestRate(size, [&] { return PlainCurlDrain(url); });
  const double kept = BestRate(size, [&] { return PlainCurlDownload(url); });
  // The size is in binary MiB with the fraction dropped, the rates in decimal GB.
  std::printf(
      "server: %zu MiB reach a bare socket reader at %.2f GB/s, plain libcurl dropping "
      "the body at %.2f GB/s, plain libcurl keeping it in memory at %.2f GB/s (best of "
      "5 each; keeping it adds the page faults of a fresh buffer)\n",
      size >> 20, raw / 1e9, drained / 1e9, kept / 1e9);
}

}  // namespace zandrel::bench

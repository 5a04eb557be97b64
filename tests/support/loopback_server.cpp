// The loopback server: accepting, reading requests, running scripts.
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/pem.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tests/support/server_connection.h"
#include "tests/support/test_certificates.h"

namespace zandrel::test_support {
namespace {

// Runs a scripted HTTP server on threads of its own. The constructor prepares the TLS context, the
// stop pipe and the listening socket and then starts Accept, which gives every accepted socket a
// worker running Serve. Serve reads a request, records it, asks the handler for a Script and plays
// its steps through RunStep until one ends the connection or the client goes. Workers and tests
// share the request list, which mutex_ guards along with the list of workers. Setup errors print
// errno's text and abort the process, since no test could go on without its server.
[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::abort();
}

// Returns null for kNone, and the rest of the server takes a null context to mean plain HTTP. The
// caller owns the result; the destructor frees it.
SSL_CTX* MakeTlsContext(Tls tls) {
  if (tls == Tls::kNone) {
    return nullptr;
  }
  const TestCertificates& certificates = TestCertificates::Get();
  const std::string& certPem =
      tls == Tls::kTrusted ? certificates.serverCertPem : certificates.selfSignedCertPem;
  const std::string& keyPem =
      tls == Tls::kTrusted ? certificates.serverKeyPem : certificates.selfSignedKeyPem;
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  BIO* certBio = BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size()));
  BIO* keyBio = BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size()));
  X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
  // The earlier results are checked together here. The certificate goes in before the key, so that
  // OpenSSL can also refuse a key that does not belong to it.
  if (context == nullptr || cert == nullptr || key == nullptr ||
      SSL_CTX_use_certificate(context, cert) != 1 || SSL_CTX_use_PrivateKey(context, key) != 1) {
    Fail("TLS context");
  }
  // The context holds its own references to both, so the local ones can go.
  X509_free(cert);
  EVP_PKEY_free(key);
  BIO_free(certBio);
  BIO_free(keyBio);
  return context;
}

// Returns a socket that is already listening and stores its port in `port`. Clients can connect as
// soon as this returns, even before the accepting thread runs, because the kernel queues them.
int ListenOnLoopback(std::uint16_t& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    Fail("socket");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free one, so servers can run side by side; getsockname then
  // tells which it was.
  address.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0) {
    Fail("bind/listen");
  }
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

// The state sits behind a shared_ptr because a std::function must be copyable and a mutex is not;
// copies of the handler share one position. The lock is needed since several connections may call
// it at once.
Handler InTurn(std::vector<Script> scripts) {
  struct Queue {
    std::mutex mutex;
    std::vector<Script> scripts;
    std::size_t next = 0;
  };
  auto queue = std::make_shared<Queue>();
  queue->scripts = std::move(scripts);
  return [queue](const ReceivedRequest&) {
    std::lock_guard lock(queue->mutex);
    // Also keeps size() - 1 below from wrapping around on an empty list.
    if (queue->scripts.empty()) {
      return Script{Close()};
    }
    // Stops at the last script: with two scripts, successive requests get 0, 1, 1, 1. The turn is
    // counted over all connections, not for each one.
    std::size_t at = std::min(queue->next++, queue->scripts.size() - 1);
    return queue->scripts[at];
  };
}

// Reads one request from the connection into `request`, keeping bytes that follow it in
// `pending`. False when the client went, stayed silent too long or sent too much.
bool ReadRequest(ServerConnection& connection, std::string& pending, ReceivedRequest& request) {
  char buffer[16384];
  std::size_t headEnd;
  // Searches `pending` before reading, so a request that arrived together with the previous one is
  // served without waiting for more bytes.
  while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
    if (pending.size() > LoopbackServer::kMaxRequestHead) {
      return false;
    }
    std::size_t got = connection.Read(buffer, sizeof buffer, LoopbackServer::kIdleLimit);
    if (got == 0) {
      return false;
    }
    pending.append(buffer, got);
  }
  // The 4 keeps the empty line in the head, which is therefore the exact bytes received.
  request.head = pending.substr(0, headEnd + 4);
  pending.erase(0, headEnd + 4);
  if (!ParseRequestHead(request.head, request)) {
    return false;
  }
  // A missing header reads as "" and gives 0, so such a request has no body.
  std::size_t length = std::strtoull(request.Header("Content-Length").c_str(), nullptr, 10);
  if (length > LoopbackServer::kMaxRequestBody) {
    return false;
  }
  // A client that sent this header may hold its body back until it gets the interim answer, so the
  // answer must go out before the body is awaited. SameHeaderName serves here as a comparison that
  // ignores letter case.
  if (length > 0 && SameHeaderName(request.Header("Expect"), "100-continue") &&
      !connection.Write("HTTP/1.1 100 Continue\r\n\r\n", LoopbackServer::kIdleLimit)) {
    return false;
  }
  while (pending.size() < length) {
    std::size_t got = connection.Read(buffer, sizeof buffer, LoopbackServer::kIdleLimit);
    if (got == 0) {
      return false;
    }
    pending.append(buffer, got);
  }
  // Takes exactly the announced bytes. With a length of 3 and "a=1GET /" pending, the body is
  // "a=1" and "GET /" stays for the next request.
  request.body = pending.substr(0, length);
  pending.erase(0, length);
  return true;
}

// Returns -1 when no connection comes about; otherwise the caller owns the socket.
int ConnectToLoopback(std::uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Relays between the client and 127.0.0.1 at the CONNECT target's port.
void RunTunnel(ServerConnection& client, const ReceivedRequest& request, std::string& pending) {
  std::size_t colon = request.target.rfind(':');
  long port =
      colon == std::string::npos ? 0 : std::strtol(request.target.c_str() + colon + 1, nullptr, 10);
  int upstream =
      port > 0 && port < 65536 ? ConnectToLoopback(static_cast<std::uint16_t>(port)) : -1;
  if (upstream < 0) {
    return;
  }
  // Closes the upstream socket on every return below.
  std::unique_ptr<int, void (*)(int*)> closeUpstream(&upstream, [](int* fd) { ::close(*fd); });
  // Bytes the client sent right behind its CONNECT already belong to the tunnel and must reach the
  // origin first.
  if (!pending.empty() && send(upstream, pending.data(), pending.size(), MSG_NOSIGNAL) < 0) {
    return;
  }
  char buffer[16384];
  while (!client.Stopping()) {
    pollfd fds[2] = {{.fd = client.Fd(), .events = POLLIN, .revents = 0},
                     {.fd = upstream, .events = POLLIN, .revents = 0}};
    // A tunnel that is silent in both directions for kIdleLimit, 10 seconds, is given up.
    int ready = poll(fds, 2, static_cast<int>(LoopbackServer::kIdleLimit.count()));
    if (ready <= 0) {
      return;
    }
    // Tests for any event, not just POLLIN, so that a hangup or an error also leads to a read that
    // ends the tunnel.
    if (fds[0].revents != 0) {
      std::size_t got = client.Read(buffer, sizeof buffer, milliseconds(0));
      if (got == 0 || send(upstream, buffer, got, MSG_NOSIGNAL) < 0) {
        return;
      }
    }
    if (fds[1].revents != 0) {
      ssize_t got = recv(upstream, buffer, sizeof buffer, 0);
      if (got <= 0 || !client.Write(std::string_view(buffer, static_cast<std::size_t>(got)),
                                    LoopbackServer::kIdleLimit)) {
        return;
      }
    }
  }
}

// kNextRequest means the connection stays usable: the script's next step runs, and only when none
// is left is another request read. kEnd drops the remaining steps and the connection.
enum class After { kNextRequest, kEnd };

After RunStep(const Step& step, ServerConnection& connection, const ReceivedRequest& request,
              std::string& pending) {
  using Kind = Step::Kind;
  switch (step.kind) {
    case Kind::kSend:
      return connection.Write(step.bytes, LoopbackServer::kIdleLimit) ? After::kNextRequest
                                                                      : After::kEnd;
    case Kind::kTrickle:
      // Sleeps after every byte, the last included, so 5 bytes at 10 ms take at least 50 ms.
      for (char byte : step.bytes) {
        if (!connection.Write(std::string_view(&byte, 1), LoopbackServer::kIdleLimit) ||
            !connection.Sleep(step.interval)) {
          return After::kEnd;
        }
      }
      return After::kNextRequest;
    case Kind::kDelay:
      return connection.Sleep(step.interval) ? After::kNextRequest : After::kEnd;
    case Kind::kClose:
      connection.Close();
      return After::kEnd;
    case Kind::kReset:
      connection.Reset();
      return After::kEnd;
    // Sends nothing and holds the connection until the client leaves or kHangLimit, 60 seconds, is
    // over.
    case Kind::kHang:
      connection.WaitUntilGone(LoopbackServer::kHangLimit);
      return After::kEnd;
    // Sends the same bytes over and over without building the whole answer in memory, then closes,
    // so no further step can follow.
    case Kind::kRepeat:
      for (std::uint64_t i = 0; i < step.times; ++i) {
        if (!connection.Write(step.bytes, LoopbackServer::kIdleLimit)) {
          return After::kEnd;
        }
      }
      connection.Close();
      return After::kEnd;
    case Kind::kTunnel:
      RunTunnel(connection, request, pending);
      return After::kEnd;
  }
  return After::kEnd;
}

}  // namespace

// The list becomes a handler, so all three constructors end in the one that takes a Handler.
LoopbackServer::LoopbackServer(std::vector<Script> scripts, Tls tls)
    : LoopbackServer(InTurn(std::move(scripts)), tls) {}

LoopbackServer::LoopbackServer(Script script, Tls tls)
    : LoopbackServer(std::vector<Script>{std::move(script)}, tls) {}

// The pipe and the listening socket must exist before the thread starts, because Accept polls both
// at once.
LoopbackServer::LoopbackServer(Handler handler, Tls tls)
    : handler_(std::move(handler)), tls_(MakeTlsContext(tls)) {
  // A client that goes while we write must not end the test process.
  std::signal(SIGPIPE, SIG_IGN);
  if (pipe2(stopPipe_, O_CLOEXEC) != 0) {
    Fail("pipe2");
  }
  listenFd_ = ListenOnLoopback(port_);
  acceptor_ = std::thread([this] { Accept(); });
}

// The order matters. Once the acceptor is joined no worker can be added, and the descriptors and
// the TLS context are released only after the last worker that may use them has ended.
LoopbackServer::~LoopbackServer() {
  char stop = 1;
  if (write(stopPipe_[1], &stop, 1) != 1) {
    std::perror("stop pipe");
  }
  acceptor_.join();
  std::vector<std::thread> workers;
  {
    // Moves the threads out so they are joined without the lock; a worker waiting for mutex_ in
    // Record could otherwise never finish.
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  ::close(listenFd_);
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
  SSL_CTX_free(tls_);
}

std::string LoopbackServer::HostPort() const {
  return "127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackServer::Url(std::string_view pathAndQuery) const {
  return std::string(tls_ != nullptr ? "https://" : "http://") + HostPort() +
         std::string(pathAndQuery);
}

void LoopbackServer::Accept() {
  for (;;) {
    pollfd fds[2] = {{.fd = listenFd_, .events = POLLIN, .revents = 0},
                     {.fd = stopPipe_[0], .events = POLLIN, .revents = 0}};
    // Waits without a time limit; only a connection or the stop pipe wakes it. The stop pipe wins
    // even when a client is waiting as well.
    if (poll(fds, 2, -1) < 0 || fds[1].revents != 0) {
      return;
    }
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      continue;
    }
    int noDelay = 1;
    // Sends small writes at once instead of letting the kernel gather them, so the bytes of a
    // trickle leave one by one.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    int index = connections_++;
    std::lock_guard lock(mutex_);
    workers_.emplace_back([this, fd, index] { Serve(fd, index); });
  }
}

// Handles one connection from handshake to end on its own thread. A failed handshake returns
// before anything is read, so a client that rejects the certificate leaves no recorded request.
void LoopbackServer::Serve(int fd, int index) {
  ServerConnection connection(fd, tls_, stopPipe_[0]);
  if (!connection.Handshake(kIdleLimit)) {
    return;
  }
  // Lives as long as the connection, not the request, because it carries over bytes read too far.
  std::string pending;
  for (;;) {
    ReceivedRequest request;
    request.connection = index;
    if (!ReadRequest(connection, pending, request)) {
      return;
    }
    // Comes before the answer, so a test that has its response is sure to find the request
    // recorded.
    Record(request);
    for (const Step& step : handler_(request)) {
      if (RunStep(step, connection, request, pending) == After::kEnd) {
        return;
      }
    }
  }
}

void LoopbackServer::Record(const ReceivedRequest& request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(request);
  requestArrived_.notify_all();
}

std::vector<ReceivedRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t LoopbackServer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

// Returns a copy, as the vector may move its elements when another request arrives.
ReceivedRequest LoopbackServer::Request(std::size_t i) const {
  std::lock_guard lock(mutex_);
  return i < requests_.size() ? requests_[i] : ReceivedRequest{};
}

// The condition is checked before waiting, so requests that came earlier count too. Returns false
// when the limit passes first.
bool LoopbackServer::WaitForRequests(std::size_t count, milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return requestArrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

}  // namespace zandrel::test_support

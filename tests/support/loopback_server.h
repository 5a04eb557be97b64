// A real HTTP(S) server on 127.0.0.1 for tests: scripted answers, faults, forward-proxy tunnels.
#pragma once

#include <openssl/ssl.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/received_request.h"
#include "tests/support/server_script.h"

namespace zandrel::test_support {

// kTrusted serves the certificate that TestCertificates' authority signed; kSelfSigned the one
// nothing trusts.
enum class Tls { kNone, kTrusted, kSelfSigned };

// Decides the answer to one request. It runs on the connection's own thread, so a handler that
// keeps state must guard it.
using Handler = std::function<Script(const ReceivedRequest&)>;

// Listens on 127.0.0.1 at an ephemeral port from construction to destruction; each connection
// runs on its own thread. The destructor stops every wait at once and joins every thread, so the
// server never outlives the test. A request is recorded before its handler runs.
//
// As a forward proxy it needs nothing special: a request with an absolute URI or a CONNECT
// reaches the handler like any other (target holds what was sent); answer CONNECT with
// ProxyTunnel() to relay to the origin server on 127.0.0.1.
class LoopbackServer {
 public:
  explicit LoopbackServer(Handler handler, Tls tls = Tls::kNone);
  // Answers the requests in turn with these scripts; every request after the last gets the last.
  explicit LoopbackServer(std::vector<Script> scripts, Tls tls = Tls::kNone);
  // Answers every request with this script.
  explicit LoopbackServer(Script script, Tls tls = Tls::kNone);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t Port() const { return port_; }
  // "127.0.0.1:<port>"
  std::string HostPort() const;
  // "http://127.0.0.1:<port><pathAndQuery>", https for a TLS server.
  std::string Url(std::string_view pathAndQuery = "/") const;

  std::vector<ReceivedRequest> Requests() const;
  std::size_t RequestCount() const;
  // The i-th request; an empty one when there is none.
  ReceivedRequest Request(std::size_t i) const;
  bool WaitForRequests(std::size_t count, milliseconds limit) const;
  int Connections() const { return connections_.load(); }

  // Bounds of the server's own waits.
  static constexpr milliseconds kIdleLimit{10000};
  static constexpr milliseconds kHangLimit{60000};
  static constexpr std::size_t kMaxRequestHead = 1 << 20;
  static constexpr std::size_t kMaxRequestBody = 64 << 20;

 private:
  void Accept();
  void Serve(int fd, int index);
  void Record(const ReceivedRequest& request);

  Handler handler_;
  SSL_CTX* tls_ = nullptr;
  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::atomic<int> connections_{0};

  mutable std::mutex mutex_;
  mutable std::condition_variable requestArrived_;
  std::vector<ReceivedRequest> requests_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

}  // namespace zandrel::test_support

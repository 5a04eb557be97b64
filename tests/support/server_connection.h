// One accepted connection of the loopback server, plain or TLS, non-blocking, every wait bounded
// and cut short when the server stops.
#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <string_view>

namespace zandrel::test_support {

using std::chrono::milliseconds;

class ServerConnection {
 public:
  // Takes `fd`. `tls` null: plain. `stopFd` becomes readable when the server stops.
  ServerConnection(int fd, SSL_CTX* tls, int stopFd);
  ~ServerConnection();  // an orderly close unless Reset came first
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  bool Handshake(milliseconds limit);
  // Some bytes (> 0); 0 at the end of the stream, on an error, on time-out or when stopping.
  std::size_t Read(char* buffer, std::size_t size, milliseconds limit);
  bool Write(std::string_view bytes, milliseconds limit);
  // Waits until the client closes, the server stops or `limit` passes; discards what comes.
  void WaitUntilGone(milliseconds limit);
  // Waits `wait`; false when the server stops meanwhile.
  bool Sleep(milliseconds wait) const;
  // SO_LINGER 0 and close: the client sees a reset.
  void Reset();
  void Close();
  int Fd() const { return fd_; }
  bool Stopping() const;

 private:
  enum class Want { kRead, kWrite };
  // True when the socket is ready; false on time-out or stop.
  bool WaitFor(Want want, milliseconds limit) const;

  int fd_;
  SSL* ssl_ = nullptr;
  int stopFd_;
};

}  // namespace zandrel::test_support

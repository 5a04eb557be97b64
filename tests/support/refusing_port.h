// A port on 127.0.0.1 that nothing listens on, for connections that must be refused.
#pragma once

#include <cstdint>

namespace zandrel::test_support {

// Holds a socket bound to a port the system gives out, and never listens on it: a connection
// there is refused, and no other server, of this process or another, can take the port while
// the object lives.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  std::uint16_t Port() const { return port_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace zandrel::test_support

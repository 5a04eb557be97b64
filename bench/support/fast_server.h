// A loopback HTTP server for benchmarks that is never the bottleneck: a process of its own,
// every response prebuilt in memory and sent with sendfile.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel::bench {

// Listens on 127.0.0.1 from construction; Start() forks the serving process, after which no
// resource can be added. Each connection gets one response, Content-Length and
// "Connection: close", then is closed; an unknown target gets 404. Construct and start it before
// the benchmark makes any thread: the serving process is a fork of this one.
class FastServer {
 public:
  FastServer();
  ~FastServer();
  FastServer(const FastServer&) = delete;
  FastServer& operator=(const FastServer&) = delete;

  void Serve(std::string_view target, std::string_view body,
             std::string_view contentType = "text/html");
  void Start();

  std::uint16_t Port() const { return port_; }
  std::string Url(std::string_view target) const;

 private:
  struct Response {
    std::string target;
    int file = -1;  // memfd holding head and body
    off_t size = 0;
  };

  [[noreturn]] void ServeForever() const;

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::vector<Response> responses_;
  Response notFound_;
  pid_t server_ = -1;
};

// Downloads `target` (of `size` bytes) a few times with a bare socket reader and with plain
// libcurl, and prints the best rates, so that a reader sees the server is not the limit.
void PrintPlainCurlRate(const FastServer& server, std::string_view target, std::size_t size);

}  // namespace zandrel::bench

// The steps with which the loopback server answers one request, and builders for common answers.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel::test_support {

using std::chrono::milliseconds;

// One step of an answer. A script that ends without closing keeps the connection for the next
// request (keep-alive); Close, Reset, Hang, Repeat and Tunnel end the connection.
struct Step {
  enum class Kind { kSend, kTrickle, kDelay, kClose, kReset, kHang, kRepeat, kTunnel };
  Kind kind = Kind::kSend;
  std::string bytes;
  milliseconds interval{0};
  std::uint64_t times = 0;
};

using Script = std::vector<Step>;

// Sends exactly these bytes.
Step Send(std::string bytes);
// Sends the bytes one at a time, waiting `perByte` after each.
Step Trickle(std::string bytes, milliseconds perByte);
// Waits before the next step.
Step Delay(milliseconds wait);
// An orderly close (FIN) of the connection.
Step Close();
// An abortive close: SO_LINGER 0, so the client sees a reset.
Step Reset();
// Never answers: waits until the client goes or the server stops.
Step Hang();
// Sends `chunk` `times` times (a large body without holding it whole), then closes.
Step Repeat(std::string chunk, std::uint64_t times);
// Sends `chunk` again and again until the client goes or the server stops.
Step Endless(std::string chunk);
// For a CONNECT request: relays bytes both ways between the client and 127.0.0.1 at the port the
// request names (never another address), until either side closes.
Step Tunnel();

// "HTTP/1.1 <status> <reason>" with the given header lines ("Name: value"), a Content-Length
// matching `body` unless one of `headers` already names a length or a transfer coding, and the
// body.
std::string Response(int status, std::string_view reason, const std::vector<std::string>& headers,
                     std::string_view body);
// Only the head: status line, header lines and the empty line, nothing added.
std::string ResponseHead(int status, std::string_view reason,
                         const std::vector<std::string>& headers);
// A chunked body: each chunk as "<hex size>\r\n<data>\r\n", then "0\r\n\r\n".
std::string ChunkedBody(const std::vector<std::string>& chunks);

// The usual reason phrase of a status ("Not Found" for 404), "Status" for one not listed.
std::string_view ReasonPhrase(int status);

// The common answers as whole scripts, with the usual reason phrase.
Script Respond(int status, std::string_view body, const std::vector<std::string>& headers = {});
Script Redirect(int status, std::string_view location);
// The answer of a forward proxy to CONNECT: 200, then the tunnel.
Script ProxyTunnel();

}  // namespace zandrel::test_support

// Builders for the loopback server's scripts.
#include "tests/support/server_script.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/text/characters.h"

namespace zandrel::test_support {
namespace {

// Builds answers as plain data; nothing here touches a socket. The step builders fill one Step
// each through MakeStep, and the text builders make the bytes that a Send step carries. Respond
// and Redirect pass through Response, which settles the body length and then has ResponseHead
// write the head.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return characters::SameIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// The colon belongs to the compared prefix, so a longer name that merely begins with
// "Content-Length" does not count.
bool NamesBodyLength(const std::vector<std::string>& headers) {
  return std::any_of(headers.begin(), headers.end(), [](const std::string& line) {
    return StartsWithIgnoringCase(line, "Content-Length:") ||
           StartsWithIgnoringCase(line, "Transfer-Encoding:");
  });
}

}  // namespace

std::string_view ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 407:
      return "Proxy Authentication Required";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

namespace {

// The interval means the pause per byte for a trickle and the whole wait for a delay. Kinds that
// need no bytes, interval or count leave them empty or zero.
Step MakeStep(Step::Kind kind, std::string bytes = {}, milliseconds interval = milliseconds(0),
              std::uint64_t times = 0) {
  Step step;
  step.kind = kind;
  step.bytes = std::move(bytes);
  step.interval = interval;
  step.times = times;
  return step;
}

}  // namespace

Step Send(std::string bytes) {
  return MakeStep(Step::Kind::kSend, std::move(bytes));
}

Step Trickle(std::string bytes, milliseconds perByte) {
  return MakeStep(Step::Kind::kTrickle, std::move(bytes), perByte);
}

Step Delay(milliseconds wait) {
  return MakeStep(Step::Kind::kDelay, {}, wait);
}

Step Close() {
  return MakeStep(Step::Kind::kClose);
}

Step Reset() {
  return MakeStep(Step::Kind::kReset);
}

Step Hang() {
  return MakeStep(Step::Kind::kHang);
}

Step Repeat(std::string chunk, std::uint64_t times) {
  return MakeStep(Step::Kind::kRepeat, std::move(chunk), milliseconds(0), times);
}

// A Repeat with the largest 64-bit count, so it shares the kRepeat kind and needs no case of its
// own.
Step Endless(std::string chunk) {
  return Repeat(std::move(chunk), std::numeric_limits<std::uint64_t>::max());
}

Step Tunnel() {
  return MakeStep(Step::Kind::kTunnel);
}

std::string ResponseHead(int status, std::string_view reason,
                         const std::vector<std::string>& headers) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  for (const std::string& line : headers) {
    head += line + "\r\n";
  }
  // With no header lines the status line's CR LF is followed directly by this empty line, which
  // still makes a complete head.
  return head + "\r\n";
}

std::string Response(int status, std::string_view reason, const std::vector<std::string>& headers,
                     std::string_view body) {
  std::vector<std::string> all = headers;
  if (!NamesBodyLength(headers)) {
    // An empty body gets "Content-Length: 0", which tells the client that the answer is over
    // although the connection stays open.
    all.push_back("Content-Length: " + std::to_string(body.size()));
  }
  return ResponseHead(status, reason, all) + std::string(body);
}

std::string ChunkedBody(const std::vector<std::string>& chunks) {
  std::string body;
  for (const std::string& chunk : chunks) {
    char size[32];
    // The size is in hexadecimal without leading zeros: 26 bytes give "1a". An empty chunk gives
    // "0", which a client reads as the end of the body.
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    body += size + chunk + "\r\n";
  }
  return body + "0\r\n\r\n";
}

Script Respond(int status, std::string_view body, const std::vector<std::string>& headers) {
  return {Send(Response(status, ReasonPhrase(status), headers, body))};
}

Script Redirect(int status, std::string_view location) {
  return {Send(Response(status, ReasonPhrase(status), {"Location: " + std::string(location)}, ""))};
}

Script ProxyTunnel() {
  // The head is written out because Response would add a Content-Length; after the empty line the
  // bytes belong to the tunnel.
  return {Send("HTTP/1.1 200 Connection established\r\n\r\n"), Tunnel()};
}

}  // namespace zandrel::test_support

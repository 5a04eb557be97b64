// Hostile servers that both HTTP clients face, one table, and what each client must make of them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/low_speed.h"
#include "platform/text/text.h"
#include "tests/support/loopback_server.h"

namespace zandrel::hostile {

using namespace std::literals;
using std::chrono::milliseconds;
namespace ts = test_support;

// How a received body is judged.
struct BodyRule {
  enum class Kind {
    kEmpty,
    kExactly,   // every byte of `bytes`, nothing more
    kRepeated,  // `bytes` over and over, `size` bytes in all (too large to hold twice)
    kCutShort,  // the bytes of `bytes` up to some point, short of the whole
  };
  Kind kind = Kind::kEmpty;
  std::string bytes;
  std::uint64_t size = 0;
};

inline BodyRule Empty() {
  return {};
}
inline BodyRule Exactly(std::string_view bytes) {
  return {.kind = BodyRule::Kind::kExactly, .bytes = std::string(bytes)};
}
inline BodyRule Repeated(std::string chunk, std::uint64_t size) {
  return {.kind = BodyRule::Kind::kRepeated, .bytes = std::move(chunk), .size = size};
}
inline BodyRule CutShort(std::string_view bytes) {
  return {.kind = BodyRule::Kind::kCutShort, .bytes = std::string(bytes)};
}

// What HttpFetch must give. `status` is UTF-8 here; the program's own texts are GBK.
struct FetchOutcome {
  std::string status;
  bool bodyWritten = false;  // false: bodyOut keeps what the caller had, the result is empty
  BodyRule body;
};

// What InetRequest must give. Rows whose server outlasts its fixed time-outs do not run it.
struct InetOutcome {
  bool runs = true;
  BodyRule body;
};

// Large rows move hundreds of megabytes: how long that takes is for the benchmark, not a bound.
enum class Volume { kSmall, kLarge };

struct HostileCase {
  const char* name;
  ts::Handler server;
  std::string path = "/";
  FetchOutcome fetch;
  InetOutcome inet;
  std::size_t requests = 1;  // how many reach the server: redirects that were followed show here
  Volume volume = Volume::kSmall;
  // Over which a body's speed is judged; rows that trickle below it shorten it to keep quick.
  milliseconds lowSpeedWindow = net::kLowSpeedWindow;
};

// HttpFetch waits at most this long for each step of the network.
inline constexpr int kFetchTimeoutSeconds = 1;
// Well past every small row's time-outs and server waits, well short of the server's own 60 s
// hang limit: a client that ignores a time-out is caught here rather than rescued by the server.
inline constexpr milliseconds kSmallRowBound{12000};

inline constexpr std::uint64_t kLargeBodyBytes = 200'000'000;
inline constexpr std::uint64_t kMaxBodyBytes = std::uint64_t{256} << 20;

inline const std::string kTimedOut = "712 服务器未响应!";

inline ts::Handler Always(ts::Script script) {
  return [script](const ts::ReceivedRequest&) { return script; };
}

// /hop/1 redirects to /hop/2 and so on: `redirects` redirects, then a page.
inline ts::Handler RedirectChain(int redirects) {
  return [redirects](const ts::ReceivedRequest& request) {
    if (!request.target.starts_with("/hop/")) {
      return ts::Respond(404, "no such hop", {"Connection: close"});
    }
    const int hop = std::atoi(request.target.c_str() + "/hop/"sv.size());
    if (hop <= redirects) {
      return ts::Redirect(302, "/hop/" + std::to_string(hop + 1));
    }
    return ts::Respond(200, "end of chain", {"Connection: close"});
  };
}

// Not a multiple of the clients' read sizes, so every read boundary falls inside a chunk.
inline std::string Pattern() {
  std::string chunk(8000, '\0');
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    chunk[i] = static_cast<char>('!' + i % 89);
  }
  return chunk;
}

inline std::string Times(std::string_view bytes, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) {
    all += bytes;
  }
  return all;
}

// `bytes` in pieces of `piece` bytes, `pause` after each.
inline ts::Script Paced(std::string_view bytes, std::size_t piece, milliseconds pause) {
  ts::Script script;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    script.push_back(ts::Send(std::string(bytes.substr(at, piece))));
    script.push_back(ts::Delay(pause));
  }
  return script;
}

inline ts::Script Then(ts::Script first, const ts::Script& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

inline std::string ManyHeaderLines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    lines += "X-Line-" + std::to_string(i) + ": v\r\n";
  }
  return lines;
}

// "<html>packed page</html>" compressed with gzip.
inline constexpr std::string_view kGzipBody =
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xb3\xc9\x28\xc9\xcd\xb1\x2b\x48\x4c\xce\x4e\x4d\x51"
    "\x28\x48\x4c\x4f\xb5\xd1\x07\x8b\x00\x00\xae\x92\x74\x2c\x18\x00\x00\x00"sv;

inline std::vector<HostileCase> HostileCases() {
  const std::string head = ts::ResponseHead(200, "OK", {"Content-Length: 1000"});
  const std::string pattern = Pattern();
  const std::string slowBody = "a page trickled in, one byte at a time";
  // Each well inside the time-out of a piece, both far below the low speed over a 1 s window.
  const std::string dribble = pattern.substr(0, 150);
  const std::string burstThenDribble = pattern.substr(0, 3000) + dribble;
  // 4,000 bytes a second: slow, yet four times the low speed.
  const std::string paced = pattern.substr(0, 8000);
  auto withLength = [](std::string_view body) {
    return ts::ResponseHead(200, "OK", {"Content-Length: " + std::to_string(body.size())});
  };
  const FetchOutcome timedOut{.status = kTimedOut, .bodyWritten = false, .body = Empty()};
  const InetOutcome nothing{};
  auto fetched = [](BodyRule body) {
    return FetchOutcome{.status = "200 OK", .bodyWritten = true, .body = std::move(body)};
  };
  auto got = [](BodyRule body) { return InetOutcome{.body = std::move(body)}; };
  return {
      {.name = "ResetBeforeHead",
       .server = Always({ts::Reset()}),
       .fetch = timedOut,
       .inet = nothing},
      {.name = "ResetInsideHead",
       .server = Always({ts::Send("HTTP/1.1 200 OK\r\nContent-Le"), ts::Delay(200ms), ts::Reset()}),
       .fetch = timedOut,
       .inet = nothing},
      // A failed read leaves 713, but the headers are readable, so their status text replaces it.
      {.name = "ResetInsideBody",
       .server = Always({ts::Send(head + "first part"), ts::Delay(200ms), ts::Reset()}),
       .fetch = fetched(Exactly("first part")),
       .inet = got(Exactly("first part"))},
      // InetRequest keeps the library's own 30 s wait, past the bound of a small row.
      {.name = "NeverAnswers",
       .server = Always({ts::Hang()}),
       .fetch = timedOut,
       .inet = {.runs = false, .body = Empty()}},
      {.name = "SilentThenCloses",
       .server = Always({ts::Delay(2500ms), ts::Close()}),
       .fetch = timedOut,
       .inet = nothing},
      // Slower than HttpFetch's time-out, well inside InetRequest's.
      {.name = "SlowHead",
       .server = Always({ts::Delay(1500ms), ts::Send(ts::Response(200, "OK", {}, "late page"))}),
       .fetch = timedOut,
       .inet = got(Exactly("late page"))},
      // Over a second in all, past HttpFetch's time-out, yet never idle for it, the head in time.
      {.name = "TricklesWholeResponse",
       .server = Always(
           {ts::Trickle(
                ts::ResponseHead(200, "OK", {"Content-Length: " + std::to_string(slowBody.size())}),
                5ms),
            ts::Trickle(slowBody, 25ms), ts::Close()}),
       .fetch = fetched(Exactly(slowBody)),
       .inet = got(Exactly(slowBody))},
      // The head must be whole within the time-out, however steadily its bytes come.
      {.name = "HeadTricklesPastTimeout",
       .server =
           Always({ts::Trickle(ts::Response(200, "OK", {"Connection: close"}, "trickled"), 25ms),
                   ts::Close()}),
       .fetch = timedOut,
       .inet = got(Exactly("trickled"))},
      // A header line every 1.3 s or so, never silent for a second; InetRequest would wait 30 s.
      {.name = "HeaderLinesForEver",
       .server =
           Always({ts::Send("HTTP/1.1 200 OK\r\n"), ts::Trickle(ManyHeaderLines(1000), 100ms)}),
       .fetch = timedOut,
       .inet = {.runs = false, .body = Empty()}},
      // An interim head every 100 ms.
      {.name = "InterimHeadsForEver",
       .server = Always({ts::Trickle(Times("HTTP/1.1 100 Continue\r\n\r\n", 1000), 4ms)}),
       .fetch = timedOut,
       .inet = {.runs = false, .body = Empty()}},
      {.name = "BodyTricklesPastTimeout",
       .server = Always({ts::Send(ts::ResponseHead(200, "OK", {"Content-Length: 3"})),
                         ts::Trickle("abc", 1500ms), ts::Close()}),
       .fetch = fetched(Exactly("a")),
       .inet = got(Exactly("abc"))},
      // The read fails when a window passes below the low speed, as when the body breaks off.
      {.name = "BodyTricklesBelowLowSpeed",
       .server = Always({ts::Send(withLength(dribble)), ts::Trickle(dribble, 50ms), ts::Close()}),
       .fetch = fetched(CutShort(dribble)),
       .inet = got(CutShort(dribble)),
       .lowSpeedWindow = 1000ms},
      // A fast first window does not excuse the trickle that follows it.
      {.name = "BodyBurstsThenTricklesBelowLowSpeed",
       .server = Always({ts::Send(withLength(burstThenDribble) + burstThenDribble.substr(0, 3000)),
                         ts::Trickle(dribble, 50ms), ts::Close()}),
       .fetch = fetched(CutShort(burstThenDribble)),
       .inet = got(CutShort(burstThenDribble)),
       .lowSpeedWindow = 1000ms},
      {.name = "SlowBodyAboveLowSpeed",
       .server = Always(Then({ts::Send(withLength(paced))}, Paced(paced, 200, 50ms))),
       .fetch = fetched(Exactly(paced)),
       .inet = got(Exactly(paced)),
       .lowSpeedWindow = 1000ms},
      {.name = "StatusLineNotHttp",
       .server = Always({ts::Send("SSH-2.0-OpenSSH_9.2\r\n\r\nok"), ts::Close()}),
       .fetch = timedOut,
       .inet = nothing},
      {.name = "StatusCodeNotNumber",
       .server = Always({ts::Send("HTTP/1.1 2x0 OK\r\nContent-Length: 2\r\n\r\nok"), ts::Close()}),
       .fetch = timedOut,
       .inet = nothing},
      {.name = "OneMegabyteHeaderLine",
       .server = Always({ts::Send("HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'a') +
                                  "\r\nContent-Length: 2\r\n\r\nok"),
                         ts::Close()}),
       .fetch = timedOut,
       .inet = nothing},
      {.name = "HundredThousandHeaderLines",
       .server = Always({ts::Send("HTTP/1.1 200 OK\r\n" + ManyHeaderLines(100000) +
                                  "Content-Length: 2\r\n\r\nok"),
                         ts::Close()}),
       .fetch = timedOut,
       .inet = nothing},
      {.name = "BadChunkSize",
       .server = Always({ts::Send(ts::ResponseHead(200, "OK", {"Transfer-Encoding: chunked"}) +
                                  "5\r\nhello\r\nzz\r\nnever\r\n0\r\n\r\n"),
                         ts::Close()}),
       .fetch = fetched(Exactly("hello")),
       .inet = got(Exactly("hello"))},
      {.name = "ContentLengthLongerThanBody",
       .server = Always({ts::Send(head + "short body"), ts::Close()}),
       .fetch = fetched(Exactly("short body")),
       .inet = got(Exactly("short body"))},
      {.name = "ContentLengthShorterThanBody",
       .server =
           Always({ts::Send(ts::ResponseHead(200, "OK", {"Content-Length: 5"}) + "hello and more"),
                   ts::Close()}),
       .fetch = fetched(Exactly("hello")),
       .inet = got(Exactly("hello"))},
      // The first request and ten redirects followed; the eleventh redirect is refused.
      {.name = "RedirectLoop",
       .server = Always(ts::Redirect(302, "/")),
       .fetch = timedOut,
       .inet = nothing,
       .requests = 11},
      {.name = "ChainOfTenRedirects",
       .server = RedirectChain(10),
       .path = "/hop/1",
       .fetch = fetched(Exactly("end of chain")),
       .inet = got(Exactly("end of chain")),
       .requests = 11},
      {.name = "ChainOfElevenRedirects",
       .server = RedirectChain(11),
       .path = "/hop/1",
       .fetch = timedOut,
       .inet = nothing,
       .requests = 11},
      {.name = "RedirectToFile",
       .server = Always(ts::Redirect(302, "file:///etc/passwd")),
       .fetch = timedOut,
       .inet = nothing},
      {.name = "RedirectToFtp",
       .server = Always(ts::Redirect(302, "ftp://127.0.0.1/pub/cover.jpg")),
       .fetch = timedOut,
       .inet = nothing},
      {.name = "GzipNotAskedFor",
       .server = Always(ts::Respond(200, kGzipBody, {"Content-Encoding: gzip"})),
       .fetch = fetched(Exactly(kGzipBody)),
       .inet = got(Exactly(kGzipBody))},
      {.name = "TwoHundredMegabyteBody",
       .server = Always({ts::Send(ts::ResponseHead(
                             200, "OK", {"Content-Length: " + std::to_string(kLargeBodyBytes)})),
                         ts::Repeat(pattern, kLargeBodyBytes / pattern.size())}),
       .fetch = fetched(Repeated(pattern, kLargeBodyBytes)),
       .inet = got(Repeated(pattern, kLargeBodyBytes)),
       .volume = Volume::kLarge},
      // The layer stops reading at its body limit and fails the read: HttpFetch's headers are
      // readable, so the status text replaces 713; InetRequest keeps what it read.
      {.name = "EndlessBody",
       .server = Always(
           {ts::Send(ts::ResponseHead(200, "OK", {"Connection: close"})), ts::Endless(pattern)}),
       .fetch = fetched(Repeated(pattern, kMaxBodyBytes)),
       .inet = got(Repeated(pattern, kMaxBodyBytes)),
       .volume = Volume::kLarge},
  };
}

inline std::string CaseName(const ::testing::TestParamInfo<HostileCase>& info) {
  return info.param.name;
}

inline void PrintTo(const HostileCase& row, std::ostream* os) {
  *os << row.name;
}

// The bytes judged by `rule`, without a second copy of a large body.
inline ::testing::AssertionResult Matches(const BodyRule& rule, std::string_view body) {
  auto shown = [&body] { return std::to_string(body.size()) + " bytes"; };
  switch (rule.kind) {
    case BodyRule::Kind::kEmpty:
      if (body.empty()) {
        return ::testing::AssertionSuccess();
      }
      return ::testing::AssertionFailure() << "expected no body, got " << shown();
    case BodyRule::Kind::kExactly:
      if (body == rule.bytes) {
        return ::testing::AssertionSuccess();
      }
      return ::testing::AssertionFailure()
             << "expected \"" << rule.bytes << "\", got \"" << body << "\"";
    case BodyRule::Kind::kRepeated: {
      if (body.size() != rule.size) {
        return ::testing::AssertionFailure()
               << "expected " << rule.size << " bytes, got " << shown();
      }
      const std::string_view chunk = rule.bytes;
      for (std::size_t at = 0; at < body.size(); at += chunk.size()) {
        const std::string_view piece = body.substr(at, chunk.size());
        if (piece != chunk.substr(0, piece.size())) {
          return ::testing::AssertionFailure() << "bytes differ in the chunk at " << at;
        }
      }
      return ::testing::AssertionSuccess();
    }
    case BodyRule::Kind::kCutShort:
      if (body.size() < rule.bytes.size() && rule.bytes.starts_with(body)) {
        return ::testing::AssertionSuccess();
      }
      return ::testing::AssertionFailure()
             << "expected a leading part of \"" << rule.bytes << "\", got \"" << body << "\"";
  }
  return ::testing::AssertionFailure() << "unknown rule";
}

inline std::string_view View(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace zandrel::hostile

// The phased transfer against the loopback server: where each failure shows, time-outs per
// piece of data, limits, redirects and certificates.
#include "platform/net/transfer.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/net/low_speed.h"

#include "platform/net/trust_store.h"
#include "tests/platform/net/fetch.h"
#include "tests/support/loopback_server.h"
#include "tests/support/refusing_port.h"
#include "tests/support/test_certificates.h"

namespace zandrel::net {
namespace {

using namespace std::chrono_literals;
using test_support::LoopbackServer;
using test_support::Script;
using test_support::Tls;
namespace ts = test_support;

// Plays scripted answers from a LoopbackServer and checks how far a transfer gets: Send, then
// ReceiveHead, then the body until it ends or fails. Many tests use Fetch and read its Outcome;
// those on reading pace, buffering and expected size drive a Transfer themselves, in that same
// order. Where a head is expected a test looks at the body or its end, otherwise mostly at the
// failure. Time-outs are set to fractions of a second where waiting matters, and bounds of 5 s
// catch a wait that does not stop. This head announces 10 bytes, so scripts can send fewer or
// more.
const std::string kOkHead = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n";

// What a script leads to. `sent` and `head` tell which phases succeeded, and `body` is what
// arrived, even if the read then failed. `end` is compared only when `head` is true.
struct PhaseCase {
  const char* name;
  Script script;
  bool sent;
  bool head;
  std::string body;
  ReadStatus end;
};

TEST(TransferTest, EachFailureShowsInItsPhase) {
  // A failing read still gives what came before it: of 10 announced bytes, "abcd" and a close give
  // "abcd" and kFailed. With 15 bytes sent, the first 10 are the body and it ends well. "zz" is no
  // hexadecimal chunk size, so just the chunk "ab" counts. The gzip strings name their length, 6,
  // because they hold a zero byte.
  const PhaseCase cases[] = {
      {"complete", ts::Respond(200, "0123456789"), true, true, "0123456789", ReadStatus::kEnd},
      {"reset before the head", {ts::Reset()}, true, false, "", ReadStatus::kFailed},
      {"closed before the head", {ts::Close()}, true, false, "", ReadStatus::kFailed},
      {"reset inside the head",
       {ts::Send("HTTP/1.1 200 OK\r\nContent-Le"), ts::Reset()},
       true,
       false,
       "",
       ReadStatus::kFailed},
      {"status line not HTTP",
       {ts::Send("hello there\r\n\r\n"), ts::Close()},
       true,
       false,
       "",
       ReadStatus::kFailed},
      {"reset inside the body",
       {ts::Send(kOkHead + "abc"), ts::Reset()},
       true,
       true,
       "abc",
       ReadStatus::kFailed},
      {"body shorter than its length",
       {ts::Send(kOkHead + "abcd"), ts::Close()},
       true,
       true,
       "abcd",
       ReadStatus::kFailed},
      {"body longer than its length",
       {ts::Send(kOkHead + "0123456789EXTRA"), ts::Close()},
       true,
       true,
       "0123456789",
       ReadStatus::kEnd},
      {"chunked",
       {ts::Send(ts::ResponseHead(200, "OK", {"Transfer-Encoding: chunked"}) +
                 ts::ChunkedBody({"ab", "cde"}))},
       true,
       true,
       "abcde",
       ReadStatus::kEnd},
      {"bad chunk size",
       {ts::Send(ts::ResponseHead(200, "OK", {"Transfer-Encoding: chunked"}) +
                 "2\r\nab\r\nzz\r\nxx\r\n"),
        ts::Close()},
       true,
       true,
       "ab",
       ReadStatus::kFailed},
      {"gzip not asked for stays as sent",
       ts::Respond(200, std::string("\x1f\x8b\x08\x00zz", 6), {"Content-Encoding: gzip"}), true,
       true, std::string("\x1f\x8b\x08\x00zz", 6), ReadStatus::kEnd},
  };
  for (const PhaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.script);
    Outcome outcome = Fetch(Get(server.Url("/")));
    EXPECT_EQ(outcome.sent, c.sent);
    EXPECT_EQ(outcome.head, c.head);
    EXPECT_EQ(outcome.body, c.body);
    if (c.head) {
      EXPECT_EQ(outcome.end, c.end);
    }
  }
}

TEST(TransferTest, ConnectionRefusedFailsTheSend) {
  const ts::RefusingPort refusing;
  Outcome outcome = Fetch(Get("http://127.0.0.1:" + std::to_string(refusing.Port()) + "/"));
  // Without a connection the failure belongs to Send. A server that accepts and then closes lets
  // Send succeed and fails the head instead.
  EXPECT_FALSE(outcome.sent);
  EXPECT_EQ(outcome.failure, Failure::kNotSent);
}

TEST(TransferTest, ReceiveTimeOutBoundsEachWaitNotTheWhole) {
  struct Case {
    const char* name;
    Script script;
    bool head;
    ReadStatus end;
  };
  const Case cases[] = {
      {"never answers", {ts::Hang()}, false, ReadStatus::kFailed},
      {"stops inside the body", {ts::Send(kOkHead + "abc"), ts::Hang()}, true, ReadStatus::kFailed},
      // A body of 10 bytes 120 ms apart: 1.2 s, far beyond the 400 ms time-out, never idle for it.
      {"body trickles",
       {ts::Send(kOkHead), ts::Trickle("0123456789", 120ms)},
       true,
       ReadStatus::kEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.script);
    // The 400 ms apply to each wait for data. In the trickle case every gap is 120 ms, so no
    // single wait comes near it.
    Outcome outcome = Fetch(Get(server.Url("/"), 400ms));
    EXPECT_TRUE(outcome.sent);
    EXPECT_EQ(outcome.head, c.head);
    if (c.head) {
      EXPECT_EQ(outcome.end, c.end);
    } else {
      EXPECT_EQ(outcome.failure, Failure::kTimedOut);
    }
    EXPECT_LT(outcome.took, 5s);
  }
}

// `count` times the bytes, each followed by a pause: a server that keeps the head going.
Script EveryWhile(const std::string& bytes, std::chrono::milliseconds pause, int count) {
  Script script;
  for (int i = 0; i < count; ++i) {
    script.push_back(ts::Send(bytes));
    script.push_back(ts::Delay(pause));
  }
  return script;
}

TEST(TransferTest, BodyBelowTheLowSpeedFailsItsRead) {
  constexpr auto kWindow = 500ms;
  // Sets the window over which the speed is judged to 500 ms for this test; the pauses in the
  // cases are chosen against it.
  ScopedLowSpeedWindow window(kWindow);
  const std::string body(3000, 'b');
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n";
  // 30 pieces of 100 bytes make the 3,000 that the head announces. The head has to come first, so
  // it is put in front afterwards.
  Script paced = EveryWhile(std::string(100, 'b'), 50ms, 30);
  paced.insert(paced.begin(), ts::Send(head));
  // The server sends everything within about 200 ms; the slowness in this case comes from the
  // reader alone, away 700 ms after each read.
  Script inPieces = {ts::Send(head + body.substr(0, 1000)), ts::Delay(100ms),
                     ts::Send(body.substr(1000, 1000)), ts::Delay(100ms),
                     ts::Send(body.substr(2000))};
  struct Case {
    const char* name;
    Script script;
    std::chrono::milliseconds readerAway;  // after each read
    ReadStatus end;
  };
  const Case cases[] = {
      // Never idle for the 3 s time-out, about 20 bytes a second.
      {"a byte every 50 ms", {ts::Send(head), ts::Trickle(body, 50ms)}, 0ms, ReadStatus::kFailed},
      {"fast, then a byte every 50 ms",
       {ts::Send(head + body.substr(0, 2000)), ts::Trickle(body.substr(2000), 50ms)},
       0ms,
       ReadStatus::kFailed},
      // 2,000 bytes a second, twice the low speed, over three windows.
      {"100 bytes every 50 ms", paced, 0ms, ReadStatus::kEnd},
      // The time the reader is away does not count against the server.
      {"the reader away longer than a window", inPieces, 700ms, ReadStatus::kEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.script);
    auto start = std::chrono::steady_clock::now();
    // Driven by hand rather than through Fetch because the reader must pause between reads.
    Transfer transfer(Get(server.Url("/")));
    ASSERT_TRUE(transfer.Send() && transfer.ReceiveHead());
    std::string got;
    char buffer[1000];
    std::size_t count = 0;
    ReadStatus status;
    // `status` outlives the loop: the read that gives no data ends it, and its kEnd or kFailed is
    // checked below.
    while ((status = transfer.Read(buffer, sizeof buffer, &count)) == ReadStatus::kData) {
      got.append(buffer, count);
      std::this_thread::sleep_for(c.readerAway);
    }
    EXPECT_EQ(status, c.end);
    if (c.end == ReadStatus::kEnd) {
      EXPECT_EQ(got, body);
    } else {
      EXPECT_EQ(transfer.failure(), Failure::kBodyTooSlow);
      EXPECT_LT(got.size(), body.size());
      // Left to run, the trickles would take far longer: 3,000 bytes at 50 ms each are 150 s, and
      // the last 1,000 bytes of the second case 50 s.
      EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    }
  }
}

TEST(TransferTest, ReceiveTimeOutBoundsEachHopsWholeHead) {
  constexpr auto kTimeout = 600ms;
  // 200 lines at 50 ms make 10 s, yet no gap comes near 600 ms. A time-out that started again with
  // each piece of data would let this head go on past the 5 s bound.
  Script headerLines = EveryWhile("X-Line: v\r\n", 50ms, 200);
  headerLines.insert(headerLines.begin(), ts::Send("HTTP/1.1 200 OK\r\n"));
  // Three hops whose heads each take about 300 ms: 900 ms in all, each hop well in time.
  ts::Handler slowHops = [](const ts::ReceivedRequest& request) {
    if (request.target == "/0" || request.target == "/next") {
      std::string location = request.target == "/0" ? "/next" : "/last";
      // The head is 58 bytes long, which at 5 ms a byte takes about 290 ms, under half the
      // time-out.
      return Script{ts::Trickle(
          "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n", 5ms)};
    }
    return Script{ts::Trickle(ts::Response(200, "OK", {}, "end"), 8ms)};
  };
  struct Case {
    const char* name;
    ts::Handler handler;
    bool head;
  };
  // Makes a handler that gives the same script to every request, so fixed scripts and slowHops fit
  // the same field. The script is captured by value because the handler outlives this call.
  auto always = [](Script script) {
    return [script](const ts::ReceivedRequest&) { return script; };
  };
  const Case cases[] = {
      {"an interim head every 50 ms",
       always(EveryWhile("HTTP/1.1 100 Continue\r\n\r\n", 50ms, 200)), false},
      {"a header line every 50 ms", always(headerLines), false},
      {"a whole head trickled past the time-out",
       always({ts::Trickle(ts::Response(200, "OK", {}, "late"), 30ms)}), false},
      {"each hop's head in time", slowHops, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.handler);
    Outcome outcome = Fetch(Get(server.Url("/0"), kTimeout));
    EXPECT_TRUE(outcome.sent);
    EXPECT_EQ(outcome.head, c.head);
    if (c.head) {
      EXPECT_EQ(outcome.body, "end");
      // One request each for /0, /next and /last.
      EXPECT_EQ(server.RequestCount(), 3u);
    } else {
      EXPECT_EQ(outcome.failure, Failure::kTimedOut);
    }
    // Every case outlasts one time-out: a failure waits for it whole, the hops only together.
    EXPECT_GE(outcome.took, kTimeout - 20ms);
    EXPECT_LT(outcome.took, 5s);
  }
}

TEST(TransferTest, HugeHeadsFailTheReceiveCleanly) {
  std::string manyLines;
  // No line is longer than 12 bytes, but together they come to about 1.19 MB. This case tests the
  // sum of many lines, the other one a single long line.
  for (int i = 0; i < 100000; ++i) {
    manyLines += "X-" + std::to_string(i) + ": v\r\n";
  }
  struct Case {
    const char* name;
    std::string head;
  };
  const Case cases[] = {
      {"one 1 MB header line", "HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'a') + "\r\n"},
      {"100,000 header lines", "HTTP/1.1 200 OK\r\n" + manyLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The head is completed with a length and the empty line, so its size is the one thing that
    // can make the receive fail.
    LoopbackServer server(Script{ts::Send(c.head + "Content-Length: 0\r\n\r\n"), ts::Close()});
    Outcome outcome = Fetch(Get(server.Url("/")));
    EXPECT_TRUE(outcome.sent);
    EXPECT_FALSE(outcome.head);
    EXPECT_LT(outcome.took, 5s);
  }
}

TEST(TransferTest, BodyIsHeldInABoundedBufferAndStopsAtTheLimit) {
  // No length is announced and the body never stops, so the transfer's own limit has to end it.
  LoopbackServer server(
      Script{ts::Send(ts::ResponseHead(200, "OK", {})), ts::Endless(std::string(1 << 16, 'x'))});
  Transfer transfer(Get(server.Url("/")));
  ASSERT_TRUE(transfer.Send());
  ASSERT_TRUE(transfer.ReceiveHead());
  std::uint64_t total = 0;
  std::size_t mostHeld = 0;
  std::size_t available = 0;
  std::vector<char> buffer(1 << 16);
  ReadStatus status;
  while ((status = transfer.WaitForBody(&available)) == ReadStatus::kData) {
    // `available` is what can be read before this round's Read, so its maximum shows how much the
    // transfer ever held unread.
    mostHeld = std::max(mostHeld, available);
    std::size_t got = 0;
    transfer.Read(buffer.data(), buffer.size(), &got);
    total += got;
  }
  EXPECT_EQ(status, ReadStatus::kFailed);
  EXPECT_EQ(transfer.failure(), Failure::kBodyTooLarge);
  // The limit is exact: every byte up to it is handed over before the failure shows.
  EXPECT_EQ(total, kMaxBodyBytes);
  // Twice the buffer size, because a piece that arrives when the buffer is nearly full may take it
  // past its limit.
  EXPECT_LE(mostHeld, 2 * kBodyBufferBytes);
}

// A hint for sizing a buffer: the final head's Content-Length, never past the body limit, and 0
// where no length is named or no body follows.
TEST(TransferTest, ExpectedBodySizeIsTheAnnouncedLengthWithinTheLimit) {
  struct Case {
    const char* name;
    std::string method;
    std::string head;
    std::uint64_t expected;
  };
  // 999999999999 is cut to kMaxBodyBytes, so a server cannot make a caller reserve more than a
  // body may hold. In the HEAD case 10 bytes are announced but none follow, hence 0.
  const Case cases[] = {
      {"announced", "GET", kOkHead + "0123456789", 10},
      {"chunked", "GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 0},
      {"to the end of the connection", "GET", "HTTP/1.1 200 OK\r\n\r\nabc", 0},
      {"past the limit", "GET", "HTTP/1.1 200 OK\r\nContent-Length: 999999999999\r\n\r\nab",
       kMaxBodyBytes},
      {"HEAD", "HEAD", kOkHead, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(Script{ts::Send(c.head)});
    TransferRequest request = Get(server.Url("/"));
    request.method = c.method;
    Transfer transfer(std::move(request));
    // Nothing is announced until a head has arrived, so the answer is 0 and not an error.
    EXPECT_EQ(transfer.ExpectedBodySize(), 0u);
    ASSERT_TRUE(transfer.Send());
    ASSERT_TRUE(transfer.ReceiveHead());
    EXPECT_EQ(transfer.ExpectedBodySize(), c.expected);
  }
  LoopbackServer target(Script{ts::Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi")});
  // The redirect announces 5 bytes for its own body and the target 2, so a length taken from the
  // wrong response would show.
  LoopbackServer first(Script{ts::Send("HTTP/1.1 302 Found\r\nLocation: " + target.Url("/") +
                                       "\r\nContent-Length: 5\r\n\r\nmoved")});
  Transfer redirected(Get(first.Url("/")));
  ASSERT_TRUE(redirected.Send());
  ASSERT_TRUE(redirected.ReceiveHead());
  EXPECT_EQ(redirected.ExpectedBodySize(), 2u);  // of the final response
}

TEST(TransferTest, RawHeadIsTheFinalResponsesInCrLfLines) {
  // The status line ends in a bare LF and must come back ending in CR LF. Neither the interim 100
  // head nor the head of the redirect may appear in the result.
  LoopbackServer target(
      Script{ts::Send("HTTP/1.1 100 Continue\r\n\r\n"
                      "HTTP/1.1 200 OK\nA: b\r\nContent-Length: 2\r\n\r\nhi")});
  LoopbackServer first(ts::Redirect(302, target.Url("/t")));
  Outcome outcome = Fetch(Get(first.Url("/")));
  ASSERT_TRUE(outcome.head);
  EXPECT_EQ(outcome.rawHead, "HTTP/1.1 200 OK\r\nA: b\r\nContent-Length: 2\r\n\r\n");
  EXPECT_EQ(outcome.body, "hi");
}

// A server that redirects /<n> to /<n+1> until `last`, which answers 200 "end".
ts::Handler Chain(int last) {
  return [last](const ts::ReceivedRequest& request) {
    // Skips the slash and reads the number: "/0" gives 0 and is sent on to "/1".
    int at = std::atoi(request.target.c_str() + 1);
    if (at >= last) {
      return ts::Respond(200, "end");
    }
    return ts::Redirect(302, "/" + std::to_string(at + 1));
  };
}

TEST(TransferTest, RedirectsKeepToTheirRules) {
  struct Case {
    const char* name;
    ts::Handler handler;
    RedirectRules rules;
    bool head;
    int status;
  };
  // Starting at /0, Chain(10) redirects ten times, from /0 to /9, and answers at /10. Chain(11)
  // needs one more redirect than the default rules allow. The status 0 of the refused cases is a
  // filler and is not compared.
  const Case cases[] = {
      {"ten followed", Chain(10), {}, true, 200},
      {"eleven refused", Chain(11), {}, false, 0},
      {"a loop refused",
       [](const ts::ReceivedRequest&) { return ts::Redirect(302, "/"); },
       {},
       false,
       0},
      {"ftp refused",
       [](const ts::ReceivedRequest&) { return ts::Redirect(302, "ftp://127.0.0.1/x"); },
       {},
       false,
       0},
      {"file refused",
       [](const ts::ReceivedRequest&) { return ts::Redirect(301, "file:///etc/passwd"); },
       {},
       false,
       0},
      {"not followed when disabled", Chain(3), {.follow = false}, true, 302},
      {"no Location is no redirect",
       [](const ts::ReceivedRequest&) { return ts::Respond(302, "here"); },
       {},
       true,
       302},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.handler);
    TransferRequest request = Get(server.Url("/0"));
    request.redirects = c.rules;
    Outcome outcome = Fetch(request);
    // True even for a refused redirect, because the first request did go out; the refusal shows as
    // a missing head.
    EXPECT_TRUE(outcome.sent);
    EXPECT_EQ(outcome.head, c.head);
    if (c.head) {
      // "HTTP/1.1 " takes 9 characters, so the three from offset 9 are the status: "302" when a
      // redirect is handed back unfollowed.
      EXPECT_EQ(outcome.rawHead.substr(9, 3), std::to_string(c.status));
    } else {
      EXPECT_EQ(outcome.failure, Failure::kRedirectRefused);
    }
  }
}

TEST(TransferTest, RedirectsBetweenSchemesKeepToTheirRules) {
  ScopedTrustedAuthority trust(ts::TestCertificates::Get().authorityPem);
  LoopbackServer plain(ts::Respond(200, "plain"));
  LoopbackServer secure(ts::Respond(200, "secure"), Tls::kTrusted);
  // A redirecting server needs the address of its target, so both targets are started first.
  LoopbackServer plainToSecure(ts::Redirect(302, secure.Url("/")));
  LoopbackServer secureToPlain(ts::Redirect(302, plain.Url("/")), Tls::kTrusted);
  struct Case {
    const char* name;
    // A reference, so the table does not own its servers; they are declared before it and outlive
    // it.
    const LoopbackServer& start;
    RedirectRules rules;
    bool head;
  };
  // The default rules follow a step from http to https and refuse the way back. The second and
  // fourth cases each turn one rule round.
  const Case cases[] = {
      {"http to https followed", plainToSecure, {}, true},
      {"http to https refused when the rules say", plainToSecure, {.httpToHttps = false}, false},
      {"https to http refused", secureToPlain, {}, false},
      {"https to http followed when the rules say", secureToPlain, {.httpsToHttp = true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRequest request = Get(c.start.Url("/"));
    request.redirects = c.rules;
    Outcome outcome = Fetch(request);
    EXPECT_EQ(outcome.head, c.head);
  }
}

TEST(TransferTest, CertificatesAreVerified) {
  struct Case {
    const char* name;
    Tls tls;
    bool trustTestAuthority;
    bool sent;
  };
  // In the self-signed case the test authority is trusted, but it did not sign the certificate, so
  // that trust does not help.
  const Case cases[] = {
      {"trusted through the seam", Tls::kTrusted, true, true},
      {"the test authority unknown", Tls::kTrusted, false, false},
      {"self-signed", Tls::kSelfSigned, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one case only. If the authority from the first case stayed trusted, the second
    // would connect and fail its expectation.
    std::optional<ScopedTrustedAuthority> trust;
    if (c.trustTestAuthority) {
      trust.emplace(ts::TestCertificates::Get().authorityPem);
    }
    LoopbackServer server(ts::Respond(200, "secret"), c.tls);
    Outcome outcome = Fetch(Get(server.Url("/")));
    EXPECT_EQ(outcome.sent, c.sent);
    EXPECT_EQ(outcome.body, c.sent ? "secret" : "");
    if (!c.sent) {
      // The certificate is checked while the connection is set up, before any request goes out, so
      // the failure is the same as for a refused connection.
      EXPECT_EQ(outcome.failure, Failure::kNotSent);
    }
  }
}

}  // namespace
}  // namespace zandrel::net

// The WinINet layer against the loopback server: the request it sends, reads, raw headers,
// the process cookie store, redirects and their flags, proxies, certificates, handles.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/net/trust_store.h"
#include "platform/wininet/wininet.h"
#include "tests/support/loopback_server.h"
#include "tests/support/refusing_port.h"
#include "tests/support/test_certificates.h"

namespace zandrel {
namespace {

using namespace std::chrono_literals;
using test_support::LoopbackServer;
using test_support::Script;
using test_support::Tls;
namespace ts = test_support;

// Holds the chain internet, connection, request, and closes it from the request upwards. Handles
// that stayed null are passed as well; the close call answers those with false.
class Handles {
 public:
  ~Handles() {
    WinInet().InternetCloseHandle(request);
    WinInet().InternetCloseHandle(connection);
    WinInet().InternetCloseHandle(internet);
  }
  HINTERNET internet = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
};

// INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS permits a redirect from http to https; without it such a
// redirect fails, as the redirect test shows.
constexpr std::uint32_t kPlainFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NEED_FILE | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
// INTERNET_FLAG_SECURE is what selects TLS. The port does not, so a call to a TLS server has to
// pass these flags in place of the default ones.
constexpr std::uint32_t kSecureFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NEED_FILE | INTERNET_FLAG_SECURE;

// Here the host, port and path are given separately, so no URL is parsed. Port has no usable
// default and each test sets it.
struct Call {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  std::string path = "/";
  std::uint32_t flags = kPlainFlags;
  std::string proxy{};  // empty: direct
  // May be null, in which case the session has no agent and a User-Agent line in headers is the
  // one that is sent.
  const char* agent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
  std::string verb = "GET";
  std::string headers{};
  std::string body{};
};

// Unlike WinHTTP there is no separate receive step: HttpSendRequestA also waits for the response
// head, so sent covers both.
struct Result {
  bool sent = false;
  std::string body;
  std::vector<std::uint32_t> reads;  // the count of each read, the last 0 or a failure's
  bool readFailed = false;
  bool headersRead = false;
  std::string rawHeaders;
};

// Reads and queries the headers even when the send failed, because the tests also pin what those
// calls return then: one read of 0 bytes and no headers.
Result Exchange(const Call& call) {
  const WinInetApi& api = WinInet();
  Handles h;
  h.internet = api.InternetOpenA(
      call.agent, call.proxy.empty() ? INTERNET_OPEN_TYPE_DIRECT : INTERNET_OPEN_TYPE_PROXY,
      call.proxy.empty() ? nullptr : call.proxy.c_str(), call.proxy.empty() ? nullptr : "", 0);
  h.connection = api.InternetConnectA(h.internet, call.host.c_str(), call.port, nullptr, nullptr,
                                      INTERNET_SERVICE_HTTP, 0, 0);
  h.request = api.HttpOpenRequestA(h.connection, call.verb.c_str(), call.path.c_str(), "HTTP/1.1",
                                   nullptr, nullptr, call.flags, 0);
  EXPECT_NE(h.request, nullptr);
  Result result;
  result.sent = api.HttpSendRequestA(
      h.request, call.headers.c_str(), static_cast<std::uint32_t>(call.headers.size()),
      call.body.empty() ? nullptr : call.body.data(), static_cast<std::uint32_t>(call.body.size()));
  char buffer[1024];
  for (;;) {
    // Starts at 99 so that a call which fails without writing its count would be noticed, as a 99
    // in reads. The loop relies on the same rule: it ends on a count of 0, whether the read
    // succeeded or not.
    std::uint32_t read = 99;
    bool ok = api.InternetReadFile(h.request, buffer, sizeof buffer, &read);
    result.reads.push_back(read);
    result.body.append(buffer, read);
    // A failure is noted but does not leave the loop; the zero count that comes with it does. A
    // body broken off after 1500 bytes gives 1024, 476 and then a failing 0.
    if (!ok) {
      result.readFailed = true;
    }
    if (read == 0) {
      break;
    }
  }
  // The spaces make an untouched buffer recognisable: if the query writes nothing, rawHeaders
  // comes out as 5000 spaces.
  std::string raw(5000, ' ');
  std::uint32_t length = 5000;
  result.headersRead =
      api.HttpQueryInfoA(h.request, HTTP_QUERY_RAW_HEADERS_CRLF, raw.data(), &length, nullptr);
  // On success this cuts the text at the terminator the call wrote and drops the spaces after it.
  result.rawHeaders = raw.c_str();
  return result;
}

// The header text goes out unchanged and in its own order, after Host and User-Agent. Its last
// line has no line end, so the library must add one; otherwise the blank line that ends the head
// would be missing.
TEST(WinInetRequestTest, SendsTheHeaderTextAndTheAgent) {
  LoopbackServer server(ts::Respond(200, "image"));
  std::string referer = server.Url("/cover.jpg");
  Result result = Exchange({.port = server.Port(),
                            .path = "/cover.jpg",
                            .headers = "Accept: */*\r\nReferer: " + referer +
                                       "\r\nAccept-Language: zh-cn\r\n"
                                       "Content-Type: application/x-www-form-urlencoded"});
  EXPECT_TRUE(result.sent);
  EXPECT_EQ(result.body, "image");
  EXPECT_EQ(server.Request(0).head,
            "GET /cover.jpg HTTP/1.1\r\nHost: " + server.HostPort() +
                "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)\r\n"
                "Accept: */*\r\nReferer: " +
                referer +
                "\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded"
                "\r\n\r\n");

  // With a null agent the User-Agent of the header text appears once, and the body adds a
  // Content-Length after the caller's own lines.
  Result posted = Exchange({.port = server.Port(),
                            .agent = nullptr,
                            .verb = "POST",
                            .headers = "User-Agent: Own\r\nX-A: 1",
                            .body = "a=1"});
  EXPECT_EQ(server.Request(1).head,
            "POST / HTTP/1.1\r\nHost: " + server.HostPort() +
                "\r\nUser-Agent: Own\r\nX-A: 1\r\nContent-Length: 3\r\n\r\n");
  EXPECT_EQ(server.Request(1).body, "a=1");
}

// Pins the sequence of counts for the 1024-byte buffer. 2500 bytes arrive as 1024, 1024 and 452,
// followed by a 0 that marks the end; an empty body gives that 0 at once.
TEST(WinInetRequestTest, ReadsUpToTheCountAskedThenZero) {
  struct Case {
    const char* name;
    Script script;
    std::vector<std::uint32_t> reads;
    bool readFailed;
  };
  // Announces 3000 bytes while the case sends 1500, so the reset has to be reported as a failed
  // read and not taken for the end of the body.
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n";
  const Case cases[] = {
      {"whole", ts::Respond(200, std::string(2500, 'x')), {1024, 1024, 452, 0}, false},
      {"empty", ts::Respond(204, ""), {0}, false},
      {"broken off", {ts::Send(head + std::string(1500, 'x')), ts::Reset()}, {1024, 476, 0}, true},
      {"never answers", {ts::Close()}, {0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.script);
    Result result = Exchange({.port = server.Port()});
    EXPECT_EQ(result.reads, c.reads);
    EXPECT_EQ(result.readFailed, c.readFailed);
  }
  const ts::RefusingPort refusing;
  Result refused = Exchange({.port = refusing.Port()});
  EXPECT_FALSE(refused.sent);
  EXPECT_EQ(refused.reads, std::vector<std::uint32_t>{0});
  EXPECT_FALSE(refused.headersRead);
}

// The 6000-byte header cannot fit the 5000-byte buffer in Exchange. The query must then fail
// without writing part of the text, while the body can still be read.
TEST(WinInetRequestTest, RawHeadersFitWithTheirNulOrFailWritingNothing) {
  std::string big(6000, 'v');
  LoopbackServer server([&](const ts::ReceivedRequest& request) {
    return request.target == "/big" ? ts::Respond(200, "body", {"X-Big: " + big})
                                    : ts::Respond(200, "body", {"Set-Cookie: z=9"});
  });
  Result small = Exchange({.port = server.Port(), .path = "/small"});
  EXPECT_TRUE(small.headersRead);
  EXPECT_EQ(small.rawHeaders, "HTTP/1.1 200 OK\r\nSet-Cookie: z=9\r\nContent-Length: 4\r\n\r\n");

  Result large = Exchange({.port = server.Port(), .path = "/big"});
  EXPECT_EQ(large.body, "body");
  EXPECT_FALSE(large.headersRead);
  EXPECT_EQ(large.rawHeaders, std::string(5000, ' '));  // untouched

  // The size a retry needs comes back.
  Handles h;
  const WinInetApi& api = WinInet();
  h.internet = api.InternetOpenA(nullptr, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  h.connection = api.InternetConnectA(h.internet, "127.0.0.1", server.Port(), nullptr, nullptr,
                                      INTERNET_SERVICE_HTTP, 0, 0);
  h.request = api.HttpOpenRequestA(h.connection, "GET", "/big", nullptr, nullptr, nullptr, 0, 0);
  ASSERT_TRUE(api.HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
  // Ten bytes are too few, so the call fails and puts the needed size into length, terminator
  // included: 6048 for a text of 6047 bytes.
  std::uint32_t length = 10;
  char tiny[10] = {};
  EXPECT_FALSE(api.HttpQueryInfoA(h.request, HTTP_QUERY_RAW_HEADERS_CRLF, tiny, &length, nullptr));
  std::string whole(length, '\0');
  EXPECT_TRUE(
      api.HttpQueryInfoA(h.request, HTTP_QUERY_RAW_HEADERS_CRLF, whole.data(), &length, nullptr));
  // On success length is set again, this time without the terminator, so it is one less than the
  // size that was asked for.
  EXPECT_EQ(whole.size(), length + 1);
  EXPECT_NE(std::string(whole.c_str()).find("X-Big: " + big + "\r\n"), std::string::npos);
}

// Each Exchange opens and closes its own session, yet the cookie survives, because the store
// belongs to the process. It also outlives this test, so the cookie names used here must not be
// reused elsewhere in the same run.
TEST(WinInetRequestTest, CookiesLiveInOneStoreForTheProcess) {
  LoopbackServer server([](const ts::ReceivedRequest& request) {
    if (request.target == "/set") {
      return ts::Respond(200, "", {"Set-Cookie: inet_store=42; Path=/"});
    }
    return ts::Respond(200, request.Header("Cookie"));
  });
  ASSERT_TRUE(Exchange({.port = server.Port(), .path = "/set"}).sent);
  struct Case {
    const char* name;
    std::uint32_t flags;
    bool sendsCookie;
  };
  const Case cases[] = {
      {"a later request", kPlainFlags, true},
      {"a later request without cookies", kPlainFlags | INTERNET_FLAG_NO_COOKIES, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result result = Exchange({.port = server.Port(), .path = "/echo", .flags = c.flags});
    // Searches for the cookie by name, since the echoed header may hold others from the shared
    // store.
    EXPECT_EQ(result.body.find("inet_store=42") != std::string::npos, c.sendsCookie);
  }
  // A cookie set on a request made without the store is not kept.
  LoopbackServer other([](const ts::ReceivedRequest& request) {
    if (request.target == "/set") {
      return ts::Respond(200, "", {"Set-Cookie: inet_private=1; Path=/"});
    }
    return ts::Respond(200, request.Header("Cookie"));
  });
  Exchange({.port = other.Port(), .path = "/set", .flags = kPlainFlags | INTERNET_FLAG_NO_COOKIES});
  // Echoes with the default flags, which do send stored cookies, so a missing name means that the
  // cookie was not stored.
  EXPECT_EQ(Exchange({.port = other.Port(), .path = "/echo"}).body.find("inet_private"),
            std::string::npos);
}

// The path counts up to 20 as in the WinHTTP test: "/15" takes five redirects, "/9" would take
// eleven. The authority is trusted so that the last case fails because of its missing flag and not
// because of the certificate.
TEST(WinInetRequestTest, RedirectsByTheFlags) {
  net::ScopedTrustedAuthority trust(ts::TestCertificates::Get().authorityPem);
  LoopbackServer secure(ts::Respond(200, "secure"), Tls::kTrusted);
  LoopbackServer server([&](const ts::ReceivedRequest& request) {
    if (request.target == "/up") {
      return ts::Redirect(302, secure.Url("/"));
    }
    int at = std::atoi(request.target.c_str() + 1);
    return at >= 20 ? ts::Respond(200, "landed") : ts::Redirect(302, "/" + std::to_string(at + 1));
  });
  struct Case {
    const char* name;
    std::string path;
    std::uint32_t flags;
    std::string body;
    // Empty means the request must fail. The expected values of sent and headersRead are both
    // derived from it, so a refused redirect shows at the send and leaves no headers.
    std::string status;
  };
  const Case cases[] = {
      {"followed", "/15", kPlainFlags, "landed", "200"},
      {"not followed with NO_AUTO_REDIRECT", "/15", kPlainFlags | INTERNET_FLAG_NO_AUTO_REDIRECT,
       "", "302"},
      {"eleven refused", "/9", kPlainFlags, "", ""},
      {"http to https followed with IGNORE_REDIRECT_TO_HTTPS", "/up", kPlainFlags, "secure", "200"},
      {"http to https refused without it", "/up", INTERNET_FLAG_RELOAD, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result result = Exchange({.port = server.Port(), .path = c.path, .flags = c.flags});
    EXPECT_EQ(result.sent, !c.status.empty());
    EXPECT_EQ(result.body, c.body);
    EXPECT_EQ(result.headersRead, !c.status.empty());
    if (result.headersRead) {
      EXPECT_EQ(result.rawHeaders.substr(9, 3), c.status);
    }
  }
}

// The first request must come before trust is declared, to show the certificate being refused
// without it. The self-signed server stays refused afterwards.
TEST(WinInetRequestTest, ProxyAndCertificates) {
  LoopbackServer selfSigned(ts::Respond(200, "secure"), Tls::kSelfSigned);
  LoopbackServer trusted(ts::Respond(200, "secure"), Tls::kTrusted);
  EXPECT_FALSE(Exchange({.port = trusted.Port(), .flags = kSecureFlags}).sent);
  net::ScopedTrustedAuthority trust(ts::TestCertificates::Get().authorityPem);
  EXPECT_EQ(Exchange({.port = trusted.Port(), .flags = kSecureFlags}).body, "secure");
  EXPECT_FALSE(Exchange({.port = selfSigned.Port(), .flags = kSecureFlags}).sent);

  LoopbackServer proxy([](const ts::ReceivedRequest& request) {
    return request.method == "CONNECT" ? ts::ProxyTunnel() : ts::Respond(200, "proxied");
  });
  Result plain = Exchange(
      {.host = "music.example", .port = 80, .path = "/i.jpg", .proxy = "http=" + proxy.HostPort()});
  EXPECT_EQ(plain.body, "proxied");
  // A plain request reaches the proxy with its absolute URL, and the default port 80 is left out
  // of it.
  EXPECT_EQ(proxy.Request(0).target, "http://music.example/i.jpg");
  Result tunnelled =
      Exchange({.port = trusted.Port(), .flags = kSecureFlags, .proxy = proxy.HostPort()});
  // This body comes from the trusted server through the tunnel, since the proxy's own answer would
  // be "proxied". The CONNECT is Request(1) because the plain request was number 0.
  EXPECT_EQ(tunnelled.body, "secure");
  EXPECT_EQ(proxy.Request(1).method, "CONNECT");
}

TEST(WinInetRequestTest, HandlesOfTheWrongKindAreRefused) {
  const WinInetApi& api = WinInet();
  Handles h;
  h.internet = api.InternetOpenA(nullptr, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  h.connection = api.InternetConnectA(h.internet, "127.0.0.1", 1, nullptr, nullptr,
                                      INTERNET_SERVICE_HTTP, 0, 0);
  ASSERT_NE(h.connection, nullptr);
  // Starts non-zero so that the check after the refused read proves the count was set to 0.
  std::uint32_t read = 7;
  EXPECT_EQ(api.HttpOpenRequestA(h.internet, "GET", "/", nullptr, nullptr, nullptr, 0, 0), nullptr);
  EXPECT_EQ(
      api.InternetConnectA(h.connection, "h", 1, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0),
      nullptr);
  // The handle is right here but the service is not INTERNET_SERVICE_HTTP, and this layer accepts
  // no other in this test.
  EXPECT_EQ(api.InternetConnectA(h.internet, "h", 1, nullptr, nullptr, 1, 0, 0), nullptr);
  EXPECT_FALSE(api.HttpSendRequestA(h.connection, nullptr, 0, nullptr, 0));
  EXPECT_FALSE(api.InternetReadFile(h.internet, &read, 4, &read));
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(api.InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PROXY, "", "", 0), nullptr);
  EXPECT_FALSE(api.InternetCloseHandle(nullptr));
}

}  // namespace
}  // namespace zandrel

// What a transfer puts on the wire: the exact request, proxies, credentials, cookies, and the
// host-mapping seam.
#include <gtest/gtest.h>

#include "platform/net/host_map.h"
#include "platform/net/transfer.h"
#include "platform/net/trust_store.h"
#include "tests/platform/net/fetch.h"
#include "tests/support/loopback_server.h"
#include "tests/support/test_certificates.h"

namespace zandrel::net {
namespace {

using test_support::LoopbackServer;
using test_support::Tls;
namespace ts = test_support;

// Sends requests to a LoopbackServer and checks what that server recorded, so the request is
// judged from the receiving end. Where a test needs a proxy or a second origin, another
// LoopbackServer plays it. Some servers echo the Cookie header as the body, which lets the outcome
// show what was sent. Trust in the test authority and host mappings are scoped objects, made
// before the Fetch that relies on them.
TEST(TransferRequestTest, SendsExactlyTheLinesAskedFor) {
  struct Case {
    const char* name;
    std::string method;
    std::vector<std::string> headers;
    std::string body;
    std::string expectedHead;  // with HOST standing for the server's host:port
  };
  // An empty body gives GET no length line, but PUT still announces Content-Length: 0.
  const Case cases[] = {
      {"nothing asked: Host alone", "GET", {}, "", "GET /p?q HTTP/1.1\r\nHost: HOST\r\n\r\n"},
      {"lines replace the library's own, Host included",
       "GET",
       {"Host: music.example", "Accept: text/html", "X-Empty:", "X-Two: 1", "X-Two: 2"},
       "",
       "GET /p?q HTTP/1.1\r\nHost: music.example\r\nAccept: text/html\r\nX-Empty:\r\n"
       "X-Two: 1\r\nX-Two: 2\r\n\r\n"},
      {"a body adds its length and nothing else",
       "POST",
       {},
       "a=1",
       "POST /p?q HTTP/1.1\r\nHost: HOST\r\nContent-Length: 3\r\n\r\n"},
      {"GET carries a body too",
       "GET",
       {"Content-Type: text/plain"},
       "xyz",
       "GET /p?q HTTP/1.1\r\nHost: HOST\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\n"},
      {"HEAD carries a body too",
       "HEAD",
       {},
       "xyz",
       "HEAD /p?q HTTP/1.1\r\nHost: HOST\r\nContent-Length: 3\r\n\r\n"},
      {"PUT", "PUT", {}, "", "PUT /p?q HTTP/1.1\r\nHost: HOST\r\nContent-Length: 0\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(ts::Respond(200, "ok"));
    TransferRequest request = Get(server.Url("/p?q"));
    request.method = c.method;
    request.headers = c.headers;
    request.body = c.body;
    Outcome outcome = Fetch(request);
    // Stops the case here on failure, since the server may then have no request 0 to look at.
    ASSERT_TRUE(outcome.head);
    EXPECT_EQ(outcome.end, ReadStatus::kEnd);
    std::string expected = c.expectedHead;
    // The port is known only once the server runs, so it is filled in here. The search minds case
    // and passes over "Host:"; a case that sets its own Host line has nothing to replace.
    if (std::size_t host = expected.find("HOST"); host != std::string::npos) {
      expected.replace(host, 4, server.HostPort());
    }
    // The head is compared whole, so a line that libcurl adds by itself, such as Accept, fails the
    // case, as does a changed order.
    EXPECT_EQ(server.Request(0).head, expected);
    EXPECT_EQ(server.Request(0).body, c.body);
  }
}

TEST(TransferRequestTest, ALineHoldingCrLfOrNulIsRefusedAndNothingGoesOut) {
  // A CR or LF inside a line could make the server read the rest as a header of its own. The
  // length 22 is 6 for "X-A: 1", 1 for the zero byte and 15 for the rest; without it the string
  // would end at the zero byte.
  const std::vector<std::string> cases[] = {
      {"Accept: */*", "Referer: http://x/a?a=1\rX-Injected: yes\r"},
      {"X-A: 1\nX-Injected: yes"},
      {"X-A: 1\r\nX-Injected: yes"},
      {std::string("X-A: 1\0X-Injected: yes", 22)},
  };
  for (const std::vector<std::string>& lines : cases) {
    SCOPED_TRACE(::testing::PrintToString(lines));
    LoopbackServer server(ts::Respond(200, "ok"));
    TransferRequest request = Get(server.Url("/"));
    request.headers = lines;
    Outcome outcome = Fetch(request);
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.failure, Failure::kBadHeader);
    // The refusal comes before any connection, so the valid Accept line of the first case does not
    // go out either.
    EXPECT_EQ(server.Connections(), 0);
  }
}

// Two hops. The 303 stays on the same server and turns the POST into a GET without a body. The 307
// leads to another port and so to another origin: Cookie and Authorization stop there, while
// X-Keep goes along.
TEST(TransferRequestTest, RedirectedPostBecomesGetAndLeavesOriginHeadersBehind) {
  // Declared before `server`, whose handler refers to it, and so destroyed after it.
  LoopbackServer other(ts::Respond(200, "there"));
  LoopbackServer server([&](const ts::ReceivedRequest& request) {
    if (request.target == "/form") {
      return ts::Redirect(303, "/done");
    }
    if (request.target == "/done") {
      return ts::Redirect(307, other.Url("/away"));
    }
    return ts::Respond(404, "");
  });
  TransferRequest request = Get(server.Url("/form"));
  request.method = "POST";
  request.body = "k=v";
  request.headers = {"Cookie: a=1", "X-Keep: yes"};
  request.server = {"user", "secret"};
  Outcome outcome = Fetch(request);
  ASSERT_TRUE(outcome.head);
  EXPECT_EQ(outcome.body, "there");
  // Request 0 is the POST to /form, so 1 is the one that followed the first redirect.
  ts::ReceivedRequest done = server.Request(1);
  EXPECT_EQ(done.method, "GET");
  EXPECT_EQ(done.body, "");
  EXPECT_EQ(done.Header("Cookie"), "a=1");
  EXPECT_NE(done.Header("Authorization"), "");
  ts::ReceivedRequest away = other.Request(0);
  EXPECT_EQ(away.Header("X-Keep"), "yes");
  EXPECT_EQ(away.HeaderCount("Cookie"), 0);
  EXPECT_EQ(away.HeaderCount("Authorization"), 0);
}

TEST(TransferRequestTest, BasicCredentialsForServerAndProxy) {
  LoopbackServer proxy(ts::Respond(200, "from the proxy"));
  // The name need not resolve: the client connects to the proxy alone and gives it the full URL as
  // the target, while Host still names the server.
  TransferRequest request = Get("http://music.example/x");
  request.proxy.http = proxy.HostPort();
  request.server = {"alice", "s3cret"};
  request.proxyCredentials = {"bob", "pw"};
  Outcome outcome = Fetch(request);
  ASSERT_TRUE(outcome.head);
  EXPECT_EQ(outcome.body, "from the proxy");
  ts::ReceivedRequest seen = proxy.Request(0);
  EXPECT_EQ(seen.target, "http://music.example/x");
  EXPECT_EQ(seen.Header("Host"), "music.example");
  // Basic credentials are the Base64 form of name, colon and password. Each pair must arrive under
  // its own header, with neither taking the other's place.
  EXPECT_EQ(seen.Header("Authorization"), "Basic YWxpY2U6czNjcmV0");
  EXPECT_EQ(seen.Header("Proxy-Authorization"), "Basic Ym9iOnB3");
}

TEST(TransferRequestTest, ProxiesServeTheirSchemeOnly) {
  ScopedTrustedAuthority trust(ts::TestCertificates::Get().authorityPem);
  LoopbackServer origin(ts::Respond(200, "origin"), Tls::kTrusted);
  // A CONNECT opens the tunnel; anything else is answered "proxy", so an https request handed to
  // the proxy directly would show in the body.
  LoopbackServer proxy([](const ts::ReceivedRequest& request) {
    return request.method == "CONNECT" ? ts::ProxyTunnel() : ts::Respond(200, "proxy");
  });
  struct Case {
    const char* name;
    ProxyRoute route;
    int proxied;
  };
  const Case cases[] = {
      {"https through the tunnel", {.http = proxy.HostPort(), .https = proxy.HostPort()}, 1},
      {"an http-only proxy leaves https direct", {.http = proxy.HostPort(), .https = ""}, 0},
      {"no proxy", {}, 0},
  };
  // One proxy serves every case, so its count is compared with the count before the case. The same
  // number is the index of the case's first request.
  std::size_t before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRequest request = Get(origin.Url("/s"));
    request.proxy = c.route;
    Outcome outcome = Fetch(request);
    EXPECT_EQ(outcome.body, "origin");
    EXPECT_EQ(proxy.RequestCount() - before, static_cast<std::size_t>(c.proxied));
    if (c.proxied == 1) {
      EXPECT_EQ(proxy.Request(before).method, "CONNECT");
      EXPECT_EQ(proxy.Request(before).target, origin.HostPort());
    }
    before = proxy.RequestCount();
  }
}

TEST(TransferRequestTest, ProcessCookieStoreIsSharedByThoseWhoJoinIt) {
  LoopbackServer server([](const ts::ReceivedRequest& request) {
    if (request.target == "/set") {
      return ts::Respond(200, "", {"Set-Cookie: shared=1; Path=/"});
    }
    return ts::Respond(200, request.Header("Cookie"));
  });
  struct Case {
    const char* name;
    CookieMode mode;
    std::string cookieSent;
  };
  // Puts shared=1 into the process store. The requests after it go to /echo, which answers with
  // the Cookie header it received, so each body tells whether the store was used.
  TransferRequest set = Get(server.Url("/set"));
  set.cookies = CookieMode::kProcessStore;
  ASSERT_TRUE(Fetch(set).head);
  const Case cases[] = {
      {"a later request in the store", CookieMode::kProcessStore, "shared=1"},
      {"a request outside it", CookieMode::kNone, ""},
      {"a request with cookies of its own", CookieMode::kPrivate, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRequest request = Get(server.Url("/echo"));
    request.cookies = c.mode;
    EXPECT_EQ(Fetch(request).body, c.cookieSent);
  }
}

TEST(TransferRequestTest, PrivateCookiesLastAcrossRedirects) {
  LoopbackServer server([](const ts::ReceivedRequest& request) {
    if (request.target == "/login") {
      return ts::Script{
          ts::Send(ts::Response(302, "Found", {"Set-Cookie: s=2", "Location: /in"}, ""))};
    }
    return ts::Respond(200, request.Header("Cookie"));
  });
  TransferRequest request = Get(server.Url("/login"));
  request.cookies = CookieMode::kPrivate;
  // The cookie comes with the 302 for /login and has to be on the request for /in, within the same
  // transfer.
  EXPECT_EQ(Fetch(request).body, "s=2");
  request.cookies = CookieMode::kNone;
  // The same redirect without cookies: s=2 is neither picked up on the way nor left over from the
  // transfer before.
  EXPECT_EQ(Fetch(request).body, "");
}

TEST(TransferRequestTest, HostMappingLeadsANameToTheLoopbackServer) {
  LoopbackServer server(ts::Respond(200, "mapped"));
  // 80 is the port the URL implies. The mapping changes where the connection goes and nothing in
  // the request, so Host below is still the plain name.
  ScopedHostMapping mapping("music.example", 80, server.Port());
  Outcome outcome = Fetch(Get("http://music.example/list?id=1"));
  EXPECT_EQ(outcome.body, "mapped");
  EXPECT_EQ(server.Request(0).target, "/list?id=1");
  EXPECT_EQ(server.Request(0).Header("Host"), "music.example");
}

TEST(TransferRequestTest, HostMappingKeepsTheNameForTheCertificate) {
  ScopedTrustedAuthority trust(ts::TestCertificates::Get().authorityPem);
  LoopbackServer server(ts::Respond(200, "secure and mapped"), Tls::kTrusted);
  // 443 is the port https implies. The URL keeps its host, so the TLS connection is still made for
  // music.example although it ends at the loopback server.
  ScopedHostMapping mapping("music.example", 443, server.Port());
  EXPECT_EQ(Fetch(Get("https://music.example/")).body, "secure and mapped");
}

}  // namespace
}  // namespace zandrel::net

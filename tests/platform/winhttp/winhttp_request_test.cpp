// The WinHTTP layer against the loopback server: where failures show, time-outs, redirects,
// proxies, credentials, certificates, the exact request, the raw headers and the handles.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/net/trust_store.h"
#include "platform/winhttp/winhttp.h"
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

// Each byte becomes one UTF-16 unit with no decoding, so the result is right for ASCII input,
// which is what the URLs and host:port strings in these tests are.
std::u16string Wide(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// One request as the program makes it, through the table in force.
struct Call {
  // The tests fill this struct with designated initializers, which C++ requires in declaration
  // order. Moving a field up or down stops those calls from compiling.
  std::string url{};
  std::u16string proxy{};  // WinHttpOpen's proxy name; empty: no proxy
  std::u16string agent{};
  std::u16string verb = u"GET";
  std::u16string headers{};
  std::string body{};
  // Exchange passes this one value as all four limits of WinHttpSetTimeouts: resolve, connect,
  // send and receive. Cases that are meant to run into a limit lower it to 300.
  int timeoutMs = 3000;
  std::u16string user{};
  std::u16string password{};
  std::u16string proxyUser{};
  std::u16string proxyPassword{};
  std::uint32_t disabled = 0;  // WINHTTP_DISABLE_* features
};

// Records how far a request got. The stages build on each other: received can be true only after
// sent, and readFailed, body and rawHeaders are touched only after received. After a failed read,
// body keeps the bytes that came before it.
struct Result {
  bool sent = false;
  bool received = false;
  bool readFailed = false;
  std::string body;
  std::u16string rawHeaders;
  std::chrono::milliseconds took{0};
};

// Owns the three handles of one request and closes them child first. A handle that was not opened
// stays null; closing null returns false and does no harm. The class can still be copied, and a
// copy would close the same handles a second time, so keep it as a plain local.
class Handles {
 public:
  ~Handles() {
    WinHttp().WinHttpCloseHandle(request);
    WinHttp().WinHttpCloseHandle(connection);
    WinHttp().WinHttpCloseHandle(session);
  }
  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
};

// Runs one request from URL to raw headers and reports each stage instead of stopping at the first
// failure. Its own checks are EXPECT and not ASSERT, because gtest's ASSERT macros work only in
// functions that return void. The table is fetched once here and again in the destructor of
// Handles, so a wrapped table has to stay in force for the whole call.
Result Exchange(const Call& call) {
  auto start = std::chrono::steady_clock::now();
  const WinHttpApi& api = WinHttp();
  Result result;
  std::u16string url = Wide(call.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A null pointer with a non-zero length asks WinHttpCrackUrl for a pointer into the caller's
  // string and the real length. The parts therefore refer to url, which must outlive them, and
  // they are not NUL-terminated, so the lines below copy them by length.
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = kReportComponent;
  EXPECT_TRUE(api.WinHttpCrackUrl(url.c_str(), static_cast<std::uint32_t>(url.size()), 0, &parts));
  std::u16string host(parts.lpszHostName, parts.dwHostNameLength);
  // The query comes back apart from the path and has to be joined on again. For "/p?q=1" the
  // pieces are "/p" and "?q=1"; without the second the server would see just "/p".
  std::u16string path = std::u16string(parts.lpszUrlPath, parts.dwUrlPathLength) +
                        std::u16string(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  Handles h;
  h.session = api.WinHttpOpen(
      call.agent.empty() ? nullptr : call.agent.c_str(),
      call.proxy.empty() ? WINHTTP_ACCESS_TYPE_NO_PROXY : WINHTTP_ACCESS_TYPE_NAMED_PROXY,
      call.proxy.empty() ? WINHTTP_NO_PROXY_NAME : call.proxy.c_str(), WINHTTP_NO_PROXY_BYPASS, 0);
  // This names the target host even when a proxy is set; the proxy belongs to the session. No
  // network traffic starts until the request is sent.
  h.connection = api.WinHttpConnect(h.session, host.c_str(), parts.nPort, 0);
  h.request = api.WinHttpOpenRequest(
      h.connection, call.verb.c_str(), path.c_str(), nullptr, nullptr, nullptr,
      parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
  EXPECT_NE(h.request, nullptr);
  int t = call.timeoutMs;
  EXPECT_TRUE(api.WinHttpSetTimeouts(h.request, t, t, t, t));
  if (!call.user.empty()) {
    // Credentials must be set before the send. They are expected to go out with the first request,
    // without waiting for a 401 or 407: the proxy test counts exactly one request per proxied
    // case.
    EXPECT_TRUE(api.WinHttpSetCredentials(h.request, WINHTTP_AUTH_TARGET_SERVER,
                                          WINHTTP_AUTH_SCHEME_BASIC, call.user.c_str(),
                                          call.password.c_str(), nullptr));
  }
  if (!call.proxyUser.empty()) {
    EXPECT_TRUE(api.WinHttpSetCredentials(h.request, WINHTTP_AUTH_TARGET_PROXY,
                                          WINHTTP_AUTH_SCHEME_BASIC, call.proxyUser.c_str(),
                                          call.proxyPassword.c_str(), nullptr));
  }
  if (call.disabled != 0) {
    EXPECT_TRUE(api.WinHttpSetOption(h.request, WINHTTP_OPTION_DISABLE_FEATURE, &call.disabled,
                                     sizeof call.disabled));
  }
  if (!call.headers.empty()) {
    // The two flags together replace a header of the same name, or add it when there is none. The
    // count is passed explicitly, in UTF-16 units and not bytes.
    EXPECT_TRUE(api.WinHttpAddRequestHeaders(
        h.request, call.headers.c_str(), static_cast<std::uint32_t>(call.headers.size()),
        WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE));
  }
  // The same size is given as the length of this piece and as the total length, so the whole body
  // goes out in this call and Content-Length matches it. An empty body is passed as null with size
  // 0.
  auto size = static_cast<std::uint32_t>(call.body.size());
  result.sent = api.WinHttpSendRequest(
      h.request, nullptr, 0, call.body.empty() ? nullptr : call.body.data(), size, size, 0);
  // The short circuit keeps a request whose send failed from being asked for a response, so such a
  // result has both flags false.
  result.received = result.sent && api.WinHttpReceiveResponse(h.request, nullptr);
  if (result.received) {
    std::uint32_t available = 0;
    // Zero bytes available is the normal end of the body. The cases with a broken body expect the
    // failure to show in WinHttpReadData, which is the one call that sets readFailed.
    while (api.WinHttpQueryDataAvailable(h.request, &available) && available > 0) {
      std::string chunk(available, '\0');
      std::uint32_t read = 0;
      if (!api.WinHttpReadData(h.request, chunk.data(), available, &read)) {
        result.readFailed = true;
        break;
      }
      // Append the count that was really read, since chunk is sized for what was announced and its
      // tail would otherwise add zero bytes to the body.
      result.body.append(chunk, 0, read);
    }
    std::uint32_t bytes = 0;
    std::uint32_t index = 0;
    // A first call without a buffer fails by design and leaves the needed size in bytes. That size
    // is in bytes and includes the terminator, hence the division by 2 to get UTF-16 units.
    api.WinHttpQueryHeaders(h.request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                            nullptr, &bytes, &index);
    std::u16string raw(bytes / 2, u'\0');
    EXPECT_TRUE(api.WinHttpQueryHeaders(h.request, WINHTTP_QUERY_RAW_HEADERS_CRLF,
                                        WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &bytes, &index));
    // Going through c_str drops the terminator that raw holds as its last unit; a plain copy would
    // be one unit too long and fail comparisons.
    result.rawHeaders = raw.c_str();
  }
  result.took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  return result;
}

// Promises ten body bytes. The cases below send four, "abcd", so the reset or the silence falls
// inside the body and not at its end.
const std::string kHead10 = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n";

// Pins the stage at which each kind of failure appears. Once connected, the send succeeds even if
// no answer comes; a missing or incomplete head fails the receive, and a body cut short fails a
// read after the bytes that did arrive have been delivered.
TEST(WinHttpRequestTest, EachFailureShowsWhereTheProgramLooks) {
  struct Case {
    const char* name;
    Script script;
    int timeoutMs;
    bool sent, received, readFailed;
    std::string body;
  };
  // In the failing cases, 300 ms is used where the server keeps the connection open and the
  // time-out must end the wait. With 3000 ms the server itself closes or resets the connection.
  const Case cases[] = {
      {"a whole response", ts::Respond(404, "missing"), 3000, true, true, false, "missing"},
      {"never answers", {ts::Hang()}, 300, true, false, false, ""},
      {"closed before the head", {ts::Close()}, 3000, true, false, false, ""},
      {"reset inside the head",
       {ts::Send("HTTP/1.1 200 OK\r\nX"), ts::Reset()},
       3000,
       true,
       false,
       false,
       ""},
      {"reset after part of the body",
       {ts::Send(kHead10 + "abcd"), ts::Reset()},
       3000,
       true,
       true,
       true,
       "abcd"},
      {"silent after part of the body",
       {ts::Send(kHead10 + "abcd"), ts::Hang()},
       300,
       true,
       true,
       true,
       "abcd"},
      // The body's time-out is for each piece: 725 ms of body against 300 ms is no failure.
      {"body trickling, never idle for the time-out",
       {ts::Send(ts::ResponseHead(200, "OK", {"Content-Length: 29"})),
        ts::Trickle("slow body, one byte at a time", 25ms)},
       300,
       true,
       true,
       false,
       "slow body, one byte at a time"},
      // The head's is for the whole head, however steadily its bytes come.
      {"head trickling past the time-out",
       {ts::Trickle(ts::Response(200, "OK", {}, "slow"), 25ms)},
       300,
       true,
       false,
       false,
       ""},
      {"interim heads for ever",
       {ts::Endless("HTTP/1.1 100 Continue\r\n\r\n")},
       300,
       true,
       false,
       false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.script);
    Result result = Exchange({.url = server.Url("/"), .timeoutMs = c.timeoutMs});
    EXPECT_EQ(result.sent, c.sent);
    EXPECT_EQ(result.received, c.received);
    EXPECT_EQ(result.readFailed, c.readFailed);
    EXPECT_EQ(result.body, c.body);
    // A generous ceiling that catches a call which ignores its time-out, such as one that keeps
    // waiting on endless interim heads. It must stay above the 3000 ms limit the other cases use.
    EXPECT_LT(result.took, 5s);
  }
  const ts::RefusingPort refusing;
  // With nobody listening the failure moves one stage earlier than in the table: the send itself
  // returns false.
  Result refused = Exchange({.url = "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/"});
  EXPECT_FALSE(refused.sent);
}

// Compares the whole head byte for byte, so order counts too. The block's Host moves to the front
// and its User-Agent replaces LibraryAgent. The blank line that ends the block must not end the
// head early, because Content-Length still follows.
TEST(WinHttpRequestTest, SendsTheBlockInPlaceOfTheLibrarysOwnHeaders) {
  LoopbackServer server(ts::Respond(200, "ok"));
  Result result = Exchange({.url = server.Url("/p?q=1"),
                            .agent = u"LibraryAgent",
                            .verb = u"POST",
                            .headers = u"User-Agent: BlockAgent\r\nAccept: text/html\r\n"
                                       u"Host: music.example\r\nCookie: a=1\r\n\r\n",
                            .body = "k=v"});
  ASSERT_TRUE(result.received);
  EXPECT_EQ(server.Request(0).head,
            "POST /p?q=1 HTTP/1.1\r\nHost: music.example\r\nUser-Agent: BlockAgent\r\n"
            "Accept: text/html\r\nCookie: a=1\r\nContent-Length: 3\r\n\r\n");
  EXPECT_EQ(server.Request(0).body, "k=v");

  // Without a block the library's own headers appear: Host with the port, the session's agent, and
  // no Content-Length for a request without a body.
  Result plain = Exchange({.url = server.Url("/"), .agent = u"LibraryAgent"});
  EXPECT_EQ(server.Request(1).head, "GET / HTTP/1.1\r\nHost: " + server.HostPort() +
                                        "\r\nUser-Agent: LibraryAgent\r\n\r\n");
}

TEST(WinHttpRequestTest, RawHeadersComeInTwoCallsAsUtf16) {
  LoopbackServer server(
      Script{ts::Send("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nContent-Length: 0\r\n\r\n")});
  const WinHttpApi& api = WinHttp();
  Handles h;
  h.session = api.WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
  h.connection = api.WinHttpConnect(h.session, u"127.0.0.1", server.Port(), 0);
  h.request = api.WinHttpOpenRequest(h.connection, u"GET", u"/", nullptr, nullptr, nullptr, 0);
  std::uint32_t bytes = 0;
  // Before a response there is nothing to size, so this query fails for a different reason than
  // the sizing call below, which fails while reporting a length.
  EXPECT_FALSE(api.WinHttpQueryHeaders(h.request, WINHTTP_QUERY_RAW_HEADERS_CRLF, nullptr, nullptr,
                                       &bytes, nullptr));  // nothing received yet
  ASSERT_TRUE(api.WinHttpSendRequest(h.request, nullptr, 0, nullptr, 0, 0, 0));
  ASSERT_TRUE(api.WinHttpReceiveResponse(h.request, nullptr));
  const std::u16string expected =
      u"HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nContent-Length: 0\r\n\r\n";
  std::uint32_t index = 0;
  EXPECT_FALSE(api.WinHttpQueryHeaders(h.request, WINHTTP_QUERY_RAW_HEADERS_CRLF,
                                       WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &bytes, &index));
  // The text is 55 units, so with its terminator the size is 56 * 2 = 112 bytes.
  EXPECT_EQ(bytes, (expected.size() + 1) * 2);
  // Room for the text but not for the terminator: 110 bytes where 112 are needed. The size goes
  // into its own variable so that bytes still holds 112 for the last call.
  std::vector<char16_t> small(expected.size(), u'x');
  std::uint32_t tooSmall = static_cast<std::uint32_t>(small.size() * 2);
  EXPECT_FALSE(api.WinHttpQueryHeaders(h.request, WINHTTP_QUERY_RAW_HEADERS_CRLF, nullptr,
                                       small.data(), &tooSmall, &index));
  // Filled with 'x' so that the zero checked at the back must have been written by the call and
  // cannot be left over from the allocation.
  std::vector<char16_t> buffer(bytes / 2, u'x');
  ASSERT_TRUE(api.WinHttpQueryHeaders(h.request, WINHTTP_QUERY_RAW_HEADERS_CRLF, nullptr,
                                      buffer.data(), &bytes, &index));
  EXPECT_EQ(std::u16string(buffer.data()), expected);
  EXPECT_EQ(buffer.back(), u'\0');
}

// Covers the limit of ten redirects, the switch that turns them off, and the targets that are
// refused. The authority is trusted first so that the https to http case fails because of its
// redirect and not because of the certificate.
TEST(WinHttpRequestTest, RedirectsFollowedUnlessDisabledAndNeverDowngraded) {
  net::ScopedTrustedAuthority trust(ts::TestCertificates::Get().authorityPem);
  LoopbackServer plain(ts::Respond(200, "landed"));
  LoopbackServer secureToPlain(ts::Redirect(302, plain.Url("/")), Tls::kTrusted);
  LoopbackServer server([&](const ts::ReceivedRequest& request) {
    // The number in the path counts up to 20 by one redirect each. "/10" takes ten hops, 10 to 19,
    // and lands; "/9" needs eleven and is refused.
    int at = std::atoi(request.target.c_str() + 1);
    if (request.target == "/ftp") {
      return ts::Redirect(302, "ftp://127.0.0.1/x");
    }
    if (request.target == "/file") {
      return ts::Redirect(302, "file:///etc/passwd");
    }
    return at >= 20 ? ts::Respond(200, "landed") : ts::Redirect(302, "/" + std::to_string(at + 1));
  });
  struct Case {
    const char* name;
    std::string url;
    std::uint32_t disabled;
    bool received;
    std::u16string status;
  };
  const Case cases[] = {
      {"followed", server.Url("/19"), 0, true, u"200"},
      {"ten followed", server.Url("/10"), 0, true, u"200"},
      {"eleven refused", server.Url("/9"), 0, false, u""},
      {"disabled", server.Url("/19"), WINHTTP_DISABLE_REDIRECTS, true, u"302"},
      {"https to http refused", secureToPlain.Url("/"), 0, false, u""},
      {"ftp refused", server.Url("/ftp"), 0, false, u""},
      {"file refused", server.Url("/file"), 0, false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result result = Exchange({.url = c.url, .disabled = c.disabled});
    // A refused redirect shows at the receive, so the send is true in every case here, unlike in
    // the WinINet layer, where it shows at the send.
    EXPECT_TRUE(result.sent);
    EXPECT_EQ(result.received, c.received);
    if (c.received) {
      // "HTTP/1.1 " is nine characters, so the three after it are the status. After followed
      // redirects the raw headers are those of the last response, hence 200 and not 302.
      EXPECT_EQ(result.rawHeaders.substr(9, 3), c.status);
    }
  }
}

// "/login" sets a cookie and redirects; any other path echoes the Cookie header as its body, so
// the body tells what the second hop sent. Each Exchange opens its own session, and the cookie
// ends with it.
TEST(WinHttpRequestTest, CookiesLastAcrossRedirectsUnlessDisabled) {
  LoopbackServer server([](const ts::ReceivedRequest& request) {
    if (request.target == "/login") {
      return Script{ts::Send(ts::Response(302, "Found", {"Set-Cookie: s=1", "Location: /in"}, ""))};
    }
    return ts::Respond(200, request.Header("Cookie"));
  });
  EXPECT_EQ(Exchange({.url = server.Url("/login")}).body, "s=1");
  EXPECT_EQ(Exchange({.url = server.Url("/login"), .disabled = WINHTTP_DISABLE_COOKIES}).body, "");
  EXPECT_EQ(Exchange({.url = server.Url("/in")}).body, "");  // nothing kept between requests
}

// Checks what the proxy sees for each form of its name. For http it gets the absolute URL; for
// https it gets a CONNECT with host and port, and the real request runs inside the tunnel to
// origin.
TEST(WinHttpRequestTest, NamedProxyFormsAndCredentials) {
  net::ScopedTrustedAuthority trust(ts::TestCertificates::Get().authorityPem);
  LoopbackServer origin(ts::Respond(200, "origin"), Tls::kTrusted);
  LoopbackServer proxy([](const ts::ReceivedRequest& request) {
    return request.method == "CONNECT" ? ts::ProxyTunnel() : ts::Respond(200, "proxied");
  });
  std::u16string all = Wide(proxy.HostPort());
  std::u16string httpOnly = u"http=" + all;
  struct Case {
    const char* name;
    std::string url;
    std::u16string proxyName;
    std::string body;
    std::string proxyTarget;  // "" when the proxy must see nothing
  };
  const Case cases[] = {
      {"http through host:port", "http://music.example/a", all, "proxied",
       "http://music.example/a"},
      {"http through http=host:port", "http://music.example/b", httpOnly, "proxied",
       "http://music.example/b"},
      {"https through host:port", origin.Url("/c"), all, "origin", origin.HostPort()},
      {"https past an http-only proxy", origin.Url("/d"), httpOnly, "origin", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The proxy is shared by all cases, so the count taken before a request is also the index of
    // the request it adds. The third case, for example, starts at 2 and reads Request(2).
    std::size_t before = proxy.RequestCount();
    Result result = Exchange({.url = c.url,
                              .proxy = c.proxyName,
                              .user = u"alice",
                              .password = u"s3cret",
                              .proxyUser = u"bob",
                              .proxyPassword = u"pw"});
    EXPECT_EQ(result.body, c.body);
    if (c.proxyTarget.empty()) {
      EXPECT_EQ(proxy.RequestCount(), before);
      continue;
    }
    ASSERT_EQ(proxy.RequestCount(), before + 1);
    ts::ReceivedRequest seen = proxy.Request(before);
    EXPECT_EQ(seen.target, c.proxyTarget);
    EXPECT_EQ(seen.Header("Proxy-Authorization"), "Basic Ym9iOnB3");
    // For https the proxy sees just the CONNECT. The server credentials travel inside the tunnel,
    // so they are checked on origin after the loop.
    if (seen.method != "CONNECT") {
      EXPECT_EQ(seen.Header("Authorization"), "Basic YWxpY2U6czNjcmV0");
    }
  }
  EXPECT_EQ(origin.Request(0).Header("Authorization"), "Basic YWxpY2U6czNjcmV0");
}

// Order matters: the first request must run before trust is declared, to show that the test
// authority is unknown by default. Certificate failures show at the send. Trusting the authority
// does not help a self-signed certificate.
TEST(WinHttpRequestTest, CertificatesTrustedThroughTheSeamOnly) {
  LoopbackServer trusted(ts::Respond(200, "secure"), Tls::kTrusted);
  LoopbackServer selfSigned(ts::Respond(200, "secure"), Tls::kSelfSigned);
  EXPECT_FALSE(Exchange({.url = trusted.Url("/")}).sent);
  net::ScopedTrustedAuthority trust(ts::TestCertificates::Get().authorityPem);
  EXPECT_EQ(Exchange({.url = trusted.Url("/")}).body, "secure");
  EXPECT_FALSE(Exchange({.url = selfSigned.Url("/")}).sent);
}

// Passes each call a handle from the wrong level, a missing value or a closed handle, and expects
// false or null. Port 1 needs no listener, because no request is ever sent on a valid request
// handle.
TEST(WinHttpRequestTest, HandlesOfTheWrongKindAreRefused) {
  const WinHttpApi& api = WinHttp();
  Handles h;
  h.session = api.WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
  h.connection = api.WinHttpConnect(h.session, u"127.0.0.1", 1, 0);
  h.request = api.WinHttpOpenRequest(h.connection, u"GET", u"/", nullptr, nullptr, nullptr, 0);
  ASSERT_NE(h.request, nullptr);
  std::uint32_t value = WINHTTP_DISABLE_COOKIES;
  EXPECT_EQ(api.WinHttpConnect(h.request, u"127.0.0.1", 1, 0), nullptr);
  EXPECT_EQ(api.WinHttpOpenRequest(h.session, u"GET", u"/", nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_FALSE(api.WinHttpSetTimeouts(h.connection, 1, 1, 1, 1));
  EXPECT_FALSE(api.WinHttpSetOption(h.session, WINHTTP_OPTION_DISABLE_FEATURE, &value, 4));
  EXPECT_FALSE(api.WinHttpSendRequest(h.connection, nullptr, 0, nullptr, 0, 0, 0));
  EXPECT_FALSE(api.WinHttpReadData(h.request, &value, 4, &value));  // nothing received
  EXPECT_FALSE(
      api.WinHttpAddRequestHeaders(h.request, u"no colon here", 13, WINHTTP_ADDREQ_FLAG_ADD));
  EXPECT_EQ(api.WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NAMED_PROXY, nullptr, nullptr, 0),
            nullptr);
  EXPECT_FALSE(api.WinHttpCloseHandle(nullptr));
  // Kept out of Handles because it is closed here by hand. No handle is opened between the first
  // close and the checks after it, so the old value cannot have been given out again and must be
  // refused.
  HINTERNET closed = api.WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
  EXPECT_TRUE(api.WinHttpCloseHandle(closed));
  EXPECT_FALSE(api.WinHttpCloseHandle(closed));
  EXPECT_EQ(api.WinHttpConnect(closed, u"127.0.0.1", 1, 0), nullptr);
}

// Has the exact signature of the table's send entry and fails without touching the network.
bool RefuseSend(HINTERNET, const char16_t*, std::uint32_t, const void*, std::uint32_t,
                std::uint32_t, std::uintptr_t) {
  return false;
}

TEST(WinHttpRequestTest, AWrappedTableIsInForceForItsLifetime) {
  LoopbackServer server(ts::Respond(200, "ok"));
  {
    // Starts from a copy of the real table and swaps one entry, so opening, options and closing
    // still work. It is declared before inForce and so outlives it.
    WinHttpApi wrapped = RealWinHttp();
    wrapped.WinHttpSendRequest = RefuseSend;
    ScopedWinHttpApi inForce(wrapped);
    EXPECT_FALSE(Exchange({.url = server.Url("/")}).sent);
    // Shows that the replacement was really used: a send that reached the server and then failed
    // would have been counted.
    EXPECT_EQ(server.RequestCount(), 0u);
  }
  // Past the closing brace the real table is back, and the same request succeeds.
  EXPECT_EQ(Exchange({.url = server.Url("/")}).body, "ok");
}

}  // namespace
}  // namespace zandrel

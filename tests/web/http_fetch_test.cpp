// HttpFetch against a real loopback server: status, body, headers, cookies, Location, redirects,
// the request it sends, proxies, credentials, time-outs, broken bodies and TLS.
#include "web/http_fetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/net/trust_store.h"
#include "tests/support/loopback_server.h"
#include "tests/support/refusing_port.h"
#include "tests/support/test_certificates.h"
#include "tests/web/fetch_run.h"
#include "web/cookie_jar.h"

namespace zandrel {
namespace {

using fetch_test::AsString;
using fetch_test::Fetch;
using fetch_test::FetchRun;
using fetch_test::kUnwritten;
using fetch_test::ProcessingAfterResponse;
using namespace test_support;

// For runs that got a response. The expected count is computed from the run itself; runs that end
// earlier are compared with a fixed number instead.
void ExpectResponseExit(const FetchRun& run) {
  EXPECT_EQ(run.pendingProcessed, ProcessingAfterResponse(run));
  EXPECT_EQ(run.comAfter, run.comBefore);
}

// The request's header lines as sent, without the Host line that the layer adds.
std::string HeaderLinesWithoutHost(const ReceivedRequest& request) {
  std::string lines;
  for (const auto& [name, value] : request.headers) {
    if (!SameHeaderName(name, "Host")) {
      lines += name + ": " + value + "\r\n";
    }
  }
  return lines;
}

// An error status is no failure of the fetch: its body is returned like that of a 200. With
// neither header sent, the two outputs differ: Location keeps its preset, while the cookies are
// emptied.
TEST(HttpFetchTest, StatusTextAndBodyWhateverTheStatus) {
  struct Case {
    int status;
    std::string body;
    Text statusText;
  };
  const Case cases[] = {
      {200, "hello", "200 OK"},
      {404, "no such page", "404 Not Found"},
      {500, "", "500 Internal Server Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    LoopbackServer server({Respond(c.status, c.body)});
    FetchRun run = Fetch(server.Url("/page"));
    EXPECT_EQ(run.status, c.statusText);
    EXPECT_EQ(run.result, Text(c.body));
    EXPECT_EQ(AsString(run.body), c.body);
    EXPECT_EQ(run.location, kUnwritten);
    EXPECT_EQ(run.cookies, "");
    ExpectResponseExit(run);
  }
}

// One chunk's size line; the data and its CR LF follow.
std::string ChunkSize(const std::string& data) {
  // 32 bytes suffice: a 64-bit size takes at most 16 hex digits, then come CR, LF and the NUL. For
  // 70000 bytes the line is "11170" and CR LF.
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  return size;
}

// The pauses between the sends split the 120013 bytes into several reads, for each of three ways
// in which a body can end: by Content-Length, by the last chunk and by closing.
TEST(HttpFetchTest, BodyInSeveralReadsKeptWholeAndInOrder) {
  // The explicit length 13 keeps the NUL inside c: 4 letters, the NUL, 8 more characters. Without
  // it the literal would end after "tail".
  const std::string a(70000, 'a'), b(50000, 'b'), c = std::string("tail\0with NUL", 13);
  const std::string whole = a + b + c;
  struct Case {
    const char* name;
    Script script;
  };
  const Case cases[] = {
      {"counted",
       {Send(ResponseHead(200, "OK", {"Content-Length: " + std::to_string(whole.size())})), Send(a),
        Delay(milliseconds(60)), Send(b), Delay(milliseconds(60)), Send(c)}},
      {"chunked",
       {Send(ResponseHead(200, "OK", {"Transfer-Encoding: chunked"})),
        Send(ChunkSize(a) + a + "\r\n"), Delay(milliseconds(60)), Send(ChunkedBody({b, c}))}},
      {"until close",
       {Send(ResponseHead(200, "OK", {"Connection: close"})), Send(a), Delay(milliseconds(60)),
        Send(b + c), Close()}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LoopbackServer server({k.script});
    FetchRun run = Fetch(server.Url());
    EXPECT_EQ(run.status, "200 OK");
    // Compared with == inside EXPECT_TRUE so that a mismatch prints the size and not two texts of
    // 120013 bytes.
    EXPECT_TRUE(AsString(run.body) == whole) << run.body.size() << " bytes";
    // The result stops at the NUL.
    EXPECT_EQ(run.result, Text(a + b + "tail"));
    ExpectResponseExit(run);
  }
}

TEST(HttpFetchTest, ReceivedCookiesAndNormalisedRawHeaders) {
  const std::vector<std::string> headers = {"Set-Cookie: a=1; Path=/", "set-cookie: b=2",
                                            "X-Note: see SET-COOKIE", "Content-Length: 2"};
  // The other two spellings sent, set-cookie and SET-COOKIE, come back as Set-Cookie in the raw
  // headers, the second even though it stands inside a value.
  const Text expectedRaw =
      "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; Path=/\r\nSet-Cookie: b=2\r\n"
      "X-Note: see Set-Cookie\r\nContent-Length: 2\r\n\r\n";
  // The X-Note line counts as a cookie line because it contains the rewritten name; having no
  // semicolon, it is taken whole. The Path attribute of the first cookie is cut off.
  const Text received = "a=1; b=2; X-Note: see Set-Cookie";
  struct Case {
    const char* name;
    bool jarGiven;
    Text jar;
  };
  // An empty jar is not the same as none: the merge still runs and may rewrite the cookie text, so
  // the pointer decides and not the content.
  const Case cases[] = {
      {"no jar", false, ""},
      {"empty jar still merged", true, ""},
      {"jar brought up to date", true, "b=old; z=9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server({Respond(200, "ok", headers)});
    Text jar = c.jar;
    FetchRun run = Fetch(server.Url(), {.cookieJar = c.jarGiven ? &jar : nullptr});
    EXPECT_EQ(run.rawHeaders, expectedRaw);
    Text expectedJar = c.jar;
    Text expectedCookies = received;
    if (c.jarGiven) {
      // The expectation uses the real MergeCookies, which may change both arguments. The test
      // therefore pins that the fetch applies this merge to its jar and cookies, not what the
      // merge yields.
      MergeCookies(expectedJar, expectedCookies);
    }
    EXPECT_EQ(run.cookies, expectedCookies);
    EXPECT_EQ(jar, expectedJar);
    ExpectResponseExit(run);
  }
  // Nothing received empties the variable whatever it held.
  LoopbackServer server({Respond(200, "ok")});
  EXPECT_EQ(Fetch(server.Url()).cookies, "");
}

TEST(HttpFetchTest, LocationFromTheLastLineThatStartsWithIt) {
  struct Case {
    std::vector<std::string> headers;
    Text location;
  };
  // The name matches in capitals too, but the line has to begin with it and a space has to follow
  // the colon, so "Location:/a" leaves the output unwritten. The value keeps its trailing space,
  // and an empty value is written as empty, unlike a missing line.
  const Case cases[] = {
      {{"Location: /next"}, "/next"},
      {{"LOCATION: /a "}, "/a "},
      {{"Location:/a"}, kUnwritten},
      {{"X-Location: /b"}, kUnwritten},
      {{"Location: /first", "Location: /second"}, "/second"},
      {{"Location: "}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers.front());
    // A 200 with a Location is not followed anywhere.
    LoopbackServer server({Respond(200, "x", c.headers)});
    FetchRun run = Fetch(server.Url());
    EXPECT_EQ(run.location, c.location);
    ExpectResponseExit(run);
  }
}

TEST(HttpFetchTest, RedirectsFollowedUnlessSuppressed) {
  // A chain of three: /start sends 302 to /middle, which sends 301 to /end, and other targets
  // answer 200. The /middle response has its own cookie and body, so the test can tell whose data
  // the fetch reports.
  auto handler = [](const ReceivedRequest& request) {
    if (request.target == "/start") {
      return Redirect(302, "/middle");
    }
    if (request.target == "/middle") {
      return Script{Send(
          Response(301, "Moved Permanently", {"Location: /end", "Set-Cookie: hop=1"}, "moved"))};
    }
    return Respond(200, "arrived", {"Set-Cookie: end=1"});
  };
  {
    LoopbackServer server(handler);
    // Three requests are made, yet the cookie of the hop in between is absent from the output,
    // which reflects the final response alone.
    FetchRun run = Fetch(server.Url("/start"));
    EXPECT_EQ(run.status, "200 OK");
    EXPECT_EQ(run.result, "arrived");
    EXPECT_EQ(run.location, kUnwritten);  // the final response has none
    EXPECT_EQ(run.cookies, "end=1");
    EXPECT_EQ(server.RequestCount(), 3u);
    ExpectResponseExit(run);
  }
  {
    LoopbackServer server(handler);
    FetchRun run = Fetch(server.Url("/middle"), {.noRedirect = true});
    EXPECT_EQ(run.status, "301 Moved Permanently");
    EXPECT_EQ(run.result, "moved");
    EXPECT_EQ(run.location, "/end");
    EXPECT_EQ(run.cookies, "hop=1");
    EXPECT_EQ(server.RequestCount(), 1u);
    ExpectResponseExit(run);
  }
}

TEST(HttpFetchTest, HeaderBlockCompletedWithDefaults) {
  const std::string ua =
      "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n";
  const std::string accept = "Accept: text/html, application/xhtml+xml, */*\r\n";
  const std::string encoding = "Accept-Encoding: gbk, GB2312\r\n";
  const std::string language = "Accept-Language: zh-cn\r\n";
  const std::string type = "Content-Type: application/x-www-form-urlencoded\r\n";
  const std::string cache = "Cache-Control: no-cache\r\n";
  Text jar = "a=1; b=2";
  Text emptyJar;
  struct Case {
    const char* name;
    Text headers;
    Text* jar;
    std::string sent;
  };
  // The caller's lines come first, then the missing defaults, then the jar's Cookie line. The
  // search for a missing default treats case differently by name: a lower-case user-agent stops
  // the default agent, while a lower-case content-type does not stop the default type, so two are
  // sent. "X-Accept:" contains "Accept:" and so suppresses the default Accept, though not
  // Accept-Encoding or Accept-Language.
  const Case cases[] = {
      {"defaults alone", "", nullptr, ua + accept + encoding + language + type + cache},
      {"a browser's block",
       "User-Agent: Test/1\r\nAccept: */*\r\nAccept-Language: en\r\nReferer: http://x/", nullptr,
       "User-Agent: Test/1\r\nAccept: */*\r\nAccept-Language: en\r\nReferer: http://x/\r\n" +
           encoding + type + cache},
      {"names in lower case", "user-agent: low\r\ncontent-type: text/plain", nullptr,
       "user-agent: low\r\ncontent-type: text/plain\r\n" + accept + encoding + language + type +
           cache},
      {"Accept inside another line", "X-Accept: 1", nullptr,
       "X-Accept: 1\r\n" + ua + encoding + language + type + cache},
      {"a final CR LF leaves an empty line, which is not sent", "X-A: 1\r\n", nullptr,
       "X-A: 1\r\n" + ua + accept + encoding + language + type + cache},
      {"jar as the last line", "", &jar,
       ua + accept + encoding + language + type + cache + "Cookie: a=1; b=2\r\n"},
      {"own Cookie line wins", "cookie: z=1", &jar,
       "cookie: z=1\r\n" + ua + accept + encoding + language + type + cache},
      {"empty jar, no Cookie line", "", &emptyJar,
       ua + accept + encoding + language + type + cache},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server({Respond(200, "ok")});
    FetchRun run = Fetch(server.Url("/h"), {.cookieJar = c.jar, .headers = &c.headers});
    ASSERT_EQ(server.RequestCount(), 1u);
    const ReceivedRequest request = server.Request(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.version, "HTTP/1.1");
    EXPECT_EQ(request.HeaderCount("Host"), 1);
    EXPECT_EQ(HeaderLinesWithoutHost(request), c.sent);
    ExpectResponseExit(run);
  }
}

// A CR inside a line could end it early and start a header nobody asked for.
TEST(HttpFetchTest, AHeaderLineHoldingACrFailsTheHeaderStep) {
  Text crJar = "a=1\rX-Injected: yes";
  struct Case {
    const char* name;
    Text headers;
    Text* jar;
  };
  const Case cases[] = {
      {"a bare CR", "Referer: http://x/a?a=1\rX-Injected: yes\r", nullptr},
      {"a bare CR in the jar's Cookie line", "", &crJar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server({Respond(200, "ok")});
    FetchRun run = Fetch(server.Url("/h"), {.cookieJar = c.jar, .headers = &c.headers});
    EXPECT_EQ(run.status, TextFromUtf8("710 设置协议头失败!"));
    EXPECT_TRUE(run.result.empty());
    EXPECT_EQ(run.comAfter, run.comBefore);
    EXPECT_EQ(server.Connections(), 0);
  }
}

TEST(HttpFetchTest, VerbPathAndBodyAsRequested) {
  const Text post = "x=1&y=2";
  struct Case {
    const char* name;
    int method;
    const Text* postText;
    std::string path;
    std::string verb;
    std::string target;
  };
  // The numbers 0 to 3 choose GET, POST, HEAD and PUT; 4 and -1 fall back to GET. A post text is
  // sent with GET as well. With nothing or just a query after the port, the target becomes "/" and
  // the query is left out.
  const Case cases[] = {
      {"GET carries a body too", 0, &post, "/a/b?q=1", "GET", "/a/b?q=1"},
      {"POST", 1, &post, "/form", "POST", "/form"},
      {"HEAD", 2, nullptr, "/h", "HEAD", "/h"},
      {"PUT", 3, &post, "/p", "PUT", "/p"},
      {"4 is GET", 4, nullptr, "/", "GET", "/"},
      {"-1 is GET", -1, nullptr, "", "GET", "/"},
      {"no path, query not sent", 0, nullptr, "?q=1", "GET", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server({Respond(200, "")});
    std::string url = server.Url("");
    url += c.path;
    FetchRun run = Fetch(url, {.method = c.method, .postText = c.postText});
    ASSERT_EQ(server.RequestCount(), 1u);
    const ReceivedRequest request = server.Request(0);
    EXPECT_EQ(request.method, c.verb);
    EXPECT_EQ(request.target, c.target);
    EXPECT_EQ(request.body, c.postText != nullptr ? c.postText->str() : "");
    EXPECT_EQ(run.status, "200 OK");
  }
}

TEST(HttpFetchTest, BasicCredentialsOnlyWhenBothGiven) {
  // Asks for credentials until a request carries an Authorization header, whatever its content, so
  // a fetch that answers the challenge ends with 200.
  auto handler = [](const ReceivedRequest& request) {
    if (request.Header("Authorization").empty()) {
      return Respond(401, "who", {"WWW-Authenticate: Basic realm=\"t\""});
    }
    return Respond(200, "welcome");
  };
  // The Text called none is given but empty, which has to count the same as a null pointer.
  const Text user = "user", password = "pa:ss", none;
  struct Case {
    const char* name;
    const Text* user;
    const Text* password;
    Text status;
    std::string authorization;
  };
  // The expected value is the Base64 form of user, colon and password. The password has a colon of
  // its own, which has to come through unchanged.
  const Case cases[] = {
      {"both", &user, &password, "200 OK", "Basic dXNlcjpwYTpzcw=="},
      {"user alone", &user, &none, "401 Unauthorized", ""},
      {"password alone", nullptr, &password, "401 Unauthorized", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(handler);
    FetchRun run = Fetch(server.Url(), {.user = c.user, .password = c.password});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(server.Requests().back().Header("Authorization"), c.authorization);
    ExpectResponseExit(run);
  }
}

TEST(HttpFetchTest, NamedProxyForHttpAndForEveryScheme) {
  net::ScopedTrustedAuthority trust(TestCertificates::Get().authorityPem);
  LoopbackServer origin({Respond(200, "from the origin")});
  LoopbackServer secureOrigin({Respond(200, "secure origin")}, Tls::kTrusted);
  // Tunnels CONNECT and answers other methods itself, so the body shows whether the proxy or the
  // origin replied.
  auto proxyHandler = [](const ReceivedRequest& request) {
    if (request.method == "CONNECT") {
      return ProxyTunnel();
    }
    return Respond(200, "from the proxy");
  };
  const Text proxyUser = "pu", proxyPassword = "pp";
  {
    // http: the proxy is named for the http scheme only, and answers itself.
    LoopbackServer proxy(proxyHandler);
    const Text proxyName(proxy.HostPort());
    FetchRun run =
        Fetch(origin.Url("/x"),
              {.proxy = &proxyName, .proxyUser = &proxyUser, .proxyPassword = &proxyPassword});
    EXPECT_EQ(run.result, "from the proxy");
    ASSERT_EQ(proxy.RequestCount(), 1u);
    // A proxy gets the whole address in the request line, where an origin server gets the path
    // alone.
    EXPECT_EQ(proxy.Request(0).target, origin.Url("/x"));
    EXPECT_EQ(proxy.Request(0).Header("Proxy-Authorization"), "Basic cHU6cHA=");
    EXPECT_EQ(origin.RequestCount(), 0u);
    ExpectResponseExit(run);
  }
  {
    // https: the proxy serves every scheme and tunnels to the origin.
    LoopbackServer proxy(proxyHandler);
    const Text proxyName(proxy.HostPort());
    FetchRun run = Fetch(secureOrigin.Url("/s"), {.proxy = &proxyName});
    EXPECT_EQ(run.result, "secure origin");
    ASSERT_GE(proxy.RequestCount(), 1u);
    EXPECT_EQ(proxy.Request(0).method, "CONNECT");
    EXPECT_EQ(proxy.Request(0).target, secureOrigin.HostPort());
    EXPECT_EQ(secureOrigin.RequestCount(), 1u);
    ExpectResponseExit(run);
  }
  {
    // Proxy credentials without a proxy: set, and the request goes straight to the origin.
    FetchRun run =
        Fetch(origin.Url("/y"), {.proxyUser = &proxyUser, .proxyPassword = &proxyPassword});
    EXPECT_EQ(run.result, "from the origin");
  }
}

TEST(HttpFetchTest, HttpsVerifiedThroughTheTrustStore) {
  {
    net::ScopedTrustedAuthority trust(TestCertificates::Get().authorityPem);
    LoopbackServer server({Respond(200, "secret")}, Tls::kTrusted);
    FetchRun run = Fetch(server.Url("/s"));
    EXPECT_EQ(run.status, "200 OK");
    EXPECT_EQ(run.result, "secret");
    ExpectResponseExit(run);
  }
  struct Case {
    const char* name;
    Tls tls;
    bool trustAuthority;
  };
  const Case refused[] = {
      {"self-signed", Tls::kSelfSigned, true},
      {"authority not trusted", Tls::kTrusted, false},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    std::optional<net::ScopedTrustedAuthority> trust;
    if (c.trustAuthority) {
      trust.emplace(TestCertificates::Get().authorityPem);
    }
    LoopbackServer server({Respond(200, "secret")}, c.tls);
    FetchRun run = Fetch(server.Url("/s"));
    EXPECT_EQ(run.status, TextFromUtf8("711 发送请求失败!"));
    EXPECT_EQ(run.result, "");
    EXPECT_EQ(run.pendingProcessed, 7);
    EXPECT_EQ(run.comAfter, run.comBefore);
    EXPECT_EQ(server.RequestCount(), 0u);
  }
}

TEST(HttpFetchTest, ServerThatNeverAnswersTimesOut) {
  LoopbackServer server(std::vector<Script>{{Hang()}});
  const auto start = std::chrono::steady_clock::now();
  FetchRun run = Fetch(server.Url(), {.timeoutSeconds = 1});
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(run.status, TextFromUtf8("712 服务器未响应!"));
  EXPECT_EQ(run.result, "");
  EXPECT_EQ(run.rawHeaders, kUnwritten);
  EXPECT_EQ(AsString(run.body), "unwritten");
  EXPECT_EQ(run.pendingProcessed, 8);
  EXPECT_EQ(run.comAfter, run.comBefore);
  // Well inside the 30 s that an omitted time-out would wait.
  EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST(HttpFetchTest, NothingListeningFailsToSend) {
  const RefusingPort refusing;
  FetchRun run =
      Fetch("http://127.0.0.1:" + std::to_string(refusing.Port()) + "/", {.timeoutSeconds = 2});
  EXPECT_EQ(run.status, TextFromUtf8("711 发送请求失败!"));
  EXPECT_EQ(run.pendingProcessed, 7);
  EXPECT_EQ(run.comAfter, run.comBefore);
}

TEST(HttpFetchTest, BodyBrokenOffKeepsWhatArrived) {
  const std::string part(3000, 'p');
  // Announces 10000 bytes and sends 3000 before the reset. The pause lets them arrive first, since
  // a reset may discard data not yet read.
  LoopbackServer server(
      std::vector<Script>{{Send(ResponseHead(200, "OK", {"Content-Length: 10000"})), Send(part),
                           Delay(milliseconds(100)), Reset()}});
  FetchRun run = Fetch(server.Url());
  // The status text is written over the read failure's text.
  EXPECT_EQ(run.status, "200 OK");
  EXPECT_EQ(AsString(run.body), part);
  EXPECT_EQ(run.result, Text(part));
  ExpectResponseExit(run);
}

TEST(HttpFetchTest, UrlThatCannotBeSplit) {
  for (const char* url : {"", "ftp://127.0.0.1/x", "not a url", "file:///etc/passwd"}) {
    SCOPED_TRACE(url);
    FetchRun run = Fetch(url);
    EXPECT_EQ(run.status, TextFromUtf8("701 解析URL地址失败!"));
    EXPECT_EQ(run.result, "");
    EXPECT_EQ(run.pendingProcessed, 1);
    EXPECT_EQ(run.comAfter, run.comBefore);
    EXPECT_EQ(run.cookies, kUnwritten);
  }
}

}  // namespace
}  // namespace zandrel

// InetRequest against the loopback server: the request as the server received it, the agent,
// default header lines, cookies and the jar, redirects, bodies, proxies, the raw-header space,
// failures, and the handles closed on every path.
#include "web/inet_request.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/net/cookie_store.h"
#include "platform/net/host_map.h"
#include "platform/net/trust_store.h"
#include "platform/wininet/wininet.h"
#include "tests/support/loopback_server.h"
#include "tests/support/refusing_port.h"
#include "tests/support/test_certificates.h"

namespace zandrel {
namespace {

using test_support::LoopbackServer;
using test_support::ReceivedRequest;
using test_support::Script;
using test_support::Tls;
namespace ts = test_support;

// Preset for the outputs, so that one the call does not touch can be told from one written as
// empty.
const Text kUnwritten = "unwritten";
const std::string kAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

std::string AsString(const Bytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes BytesOf(std::string_view bytes) {
  return Bytes(bytes.data(), bytes.size());
}

// The four lines the call appends to an empty header text, for the address `url`.
std::string DefaultLines(const std::string& url) {
  // There is no CR LF at the end: the call leaves the header text without one, and tests that look
  // at the request as received add it themselves.
  return "Accept: */*\r\nReferer: " + url +
         "\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded";
}

// One call with the usual outputs given, preset so that an unwritten one shows.
struct Call {
  Bytes result;
  Text cookies = kUnwritten;
  Text rawHeaders = kUnwritten;
  // Goes in as the caller's header text and comes back completed with the default lines.
  Text headers;
};

// Takes the options by value and sets three of their pointers to members of call, replacing what
// the caller put there; a test that needs its own outputs calls InetRequest directly. The pointers
// are used before call is returned.
Call Request(const std::string& url, InetRequestOptions options = {}, Text headers = Text()) {
  Call call;
  call.headers = headers;
  options.cookiesOut = &call.cookies;
  options.rawHeadersOut = &call.rawHeaders;
  options.headers = &call.headers;
  call.result = InetRequest(Text(url), options);
  return call;
}

// A response's cookies go into the process's store by the host name, which every loopback
// server shares; a test that lets them be kept names its server by a host of its own.
class NamedServer {
 public:
  // The name is mapped to the server's port under the same number. The object refers to the server
  // and does not own it, so the server has to be declared first; the mapping ends with the object.
  NamedServer(const char* host, LoopbackServer& server)
      : host_(host), server_(server), mapping_(host, server.Port(), server.Port()) {}
  std::string Url(const std::string& path) const {
    return "http://" + host_ + ":" + std::to_string(server_.Port()) + path;
  }

 private:
  std::string host_;
  LoopbackServer& server_;
  net::ScopedHostMapping mapping_;
};

// Calls with the address alone, the options left at their defaults, and compares the entire
// request head, so an extra, missing or moved line fails the test.
TEST(InetRequestTest, TheProgramsOwnCallSendsTheFourDefaultLinesAndReturnsTheBody) {
  // Bytes an image may hold: NULs, high bytes, CR LF.
  const std::string image("\xFF\xD8\xFF\xE0\0\x10JFIF\0\r\n\x80\x81", 16);
  // The body is 16 bytes: the fifteen written out and the literal's closing NUL, which the length
  // takes in.
  LoopbackServer server(ts::Respond(200, image, {"Content-Type: image/jpeg"}));
  const std::string url = server.Url("/covers/a.jpg?param=200y200");

  const Bytes result = InetRequest(Text(url));

  EXPECT_EQ(AsString(result), image);
  ASSERT_EQ(server.RequestCount(), 1u);
  const std::string expected =
      "GET /covers/a.jpg?param=200y200 HTTP/1.1\r\nHost: " + server.HostPort() +
      "\r\nUser-Agent: " + kAgent + "\r\n" + DefaultLines(url) + "\r\n\r\n";
  EXPECT_EQ(server.Request(0).head, expected);
  EXPECT_TRUE(server.Request(0).body.empty());
}

// The address goes into the Referer line as it stands: a CR in it must not end that line early.
TEST(InetRequestTest, AHeaderLineHoldingACrSendsNothing) {
  struct Case {
    const char* name;
    std::string path;
    Text headers;
  };
  const Case cases[] = {
      {"a bare CR in the address", "/a.jpg?a=1\rX-Injected: yes\r", Text()},
      {"a bare CR in a caller's line", "/a.jpg", "X-A: 1\rX-Injected: yes"},
      {"a bare CR in the agent", "/a.jpg", "User-Agent: A\rX-Injected: yes\r\nX-B: 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(ts::Respond(200, "image"));
    const Call call = Request(server.Url(c.path), {}, c.headers);
    EXPECT_TRUE(call.result.empty());
    EXPECT_EQ(call.cookies, Text());
    EXPECT_EQ(server.Connections(), 0);
  }
}

// The agent the Internet handle is opened with, seen by passing the real call through.
const char* openedAgent = nullptr;
// A copy, because the pointer may not outlive the call. The pointer itself is kept to tell a null
// agent from an empty one.
std::string openedAgentText;
HINTERNET RecordingOpen(const char* agent, std::uint32_t accessType, const char* proxy,
                        const char* bypass, std::uint32_t flags) {
  openedAgent = agent;
  openedAgentText = agent != nullptr ? agent : "";
  return RealWinInet().InternetOpenA(agent, accessType, proxy, bypass, flags);
}

TEST(InetRequestTest, TheAgentComesFromTheCallersUserAgentLine) {
  struct Case {
    const char* name;
    const char* headers;
    const char* agent;  // null: handed over as null
  };
  // The value between "User-Agent:" and CR LF is used, without surrounding spaces. Where that
  // finds nothing, the text after the first colon of the whole header text is taken: "X-One: 1",
  // CR LF, "user-agent: low" gives "1", CR LF and the agent line. Trimming removes spaces but not
  // CR LF, as the empty value shows, and if nothing is left the agent is null.
  const Case cases[] = {
      {"no agent line", "X-One: 1", kAgent.c_str()},
      {"cut, followed by other lines", "User-Agent:  Cover/1.0 \r\nX-One: 1", "Cover/1.0"},
      {"one line without CR LF, through the fallback", "User-Agent: Cover/1.0", "Cover/1.0"},
      {"lower-case name, the only line", "user-agent: Cover/2.0 ", "Cover/2.0"},
      {"lower-case name after other lines", "X-One: 1\r\nuser-agent: low", "1\r\nuser-agent: low"},
      {"last line without CR LF: all after the first colon", "X-One: 1\r\nUser-Agent: Cover/3",
       "1\r\nUser-Agent: Cover/3"},
      {"empty value ended by CR LF", "User-Agent:   \r\nX-One: v", "\r\nX-One: v"},
      {"exactly the name", "User-Agent:", nullptr},
  };
  LoopbackServer server(ts::Respond(200, "ok"));
  WinInetApi recording = RealWinInet();
  recording.InternetOpenA = &RecordingOpen;
  const ScopedWinInetApi scoped(recording);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Neither null nor a real address, and not read through: the null case can pass only if the
    // recorder ran in this pass.
    openedAgent = reinterpret_cast<const char*>(1);
    const Call call = Request(server.Url("/"), {}, Text(c.headers));
    EXPECT_EQ(AsString(call.result), "ok");
    if (c.agent == nullptr) {
      EXPECT_EQ(openedAgent, nullptr);
    } else {
      ASSERT_NE(openedAgent, nullptr);
      EXPECT_EQ(openedAgentText, c.agent);
    }
  }
}

TEST(InetRequestTest, DefaultLinesAreAppendedToTheCallersHeaderText) {
  LoopbackServer server(ts::Respond(200, "ok"));
  const std::string url = server.Url("/d");
  const std::string defaults = DefaultLines(url);
  struct Case {
    const char* name;
    std::string given;
    std::string after;
  };
  // The default lines that are missing go to the end of the caller's text. The search heeds case,
  // so a lower-case accept line does not count and a second one is added.
  const Case cases[] = {
      {"empty", "", defaults},
      {"one line of its own", "X-One: 1", "X-One: 1\r\n" + defaults},
      {"a lower-case accept line gets a second one", "accept: image/*",
       "accept: image/*\r\n" + defaults},
      {"own Accept and Referer stay alone", "Accept: image/*\r\nReferer: http://r/",
       "Accept: image/*\r\nReferer: http://r/\r\nAccept-Language: zh-cn\r\n"
       "Content-Type: application/x-www-form-urlencoded"},
      {"own language and type", "Accept-Language: en\r\nContent-Type: text/plain",
       "Accept-Language: en\r\nContent-Type: text/plain\r\nAccept: */*\r\nReferer: " + url},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The server is shared by the cases, so the count before the call is the index of the request
    // that the call is about to make.
    const std::size_t before = server.RequestCount();
    const Call call = Request(url, {}, Text(c.given));
    EXPECT_EQ(call.headers.str(), c.after);
    EXPECT_EQ(call.cookies.str(), "");
    // Waiting comes first because Request(before) needs an entry that the server has already
    // recorded.
    ASSERT_TRUE(server.WaitForRequests(before + 1, std::chrono::seconds(5)));
    EXPECT_NE(server.Request(before).head.find(c.after + "\r\n"), std::string::npos)
        << server.Request(before).head;
  }
}

TEST(InetRequestTest, CookiesKeptByTheLayerAreSentOnlyWithoutAJar) {
  LoopbackServer server([](const ReceivedRequest& request) -> Script {
    if (request.target == "/set") {
      return ts::Respond(200, "set", {"Set-Cookie: auto=1; Path=/"});
    }
    if (request.target == "/set-with-jar") {
      return ts::Respond(200, "set", {"Set-Cookie: private=2; Path=/"});
    }
    return ts::Respond(200, "ok");
  });
  const NamedServer named("cookies.test", server);

  // The order of the four calls matters: the first fills the store, the second must neither read
  // nor fill it, the third reads it, and the fourth shows that even an empty jar holds the stored
  // cookie back.
  const Call first = Request(named.Url("/set"));
  EXPECT_EQ(first.cookies.str(), "auto=1");
  Text jar = "j=9";
  Request(named.Url("/set-with-jar"), {.cookieJar = &jar});
  EXPECT_EQ(jar.str(), "private=2; j=9");
  Request(named.Url("/without-jar"));
  Text emptyJar;
  Request(named.Url("/with-empty-jar"), {.cookieJar = &emptyJar});

  ASSERT_EQ(server.RequestCount(), 4u);
  EXPECT_EQ(server.Request(1).HeaderCount("Cookie"), 1) << "a jar's request sends the jar alone";
  EXPECT_EQ(server.Request(1).Header("Cookie"), "j=9");
  EXPECT_EQ(server.Request(2).HeaderCount("Cookie"), 1);
  EXPECT_EQ(server.Request(2).Header("Cookie"), "auto=1")
      << "kept from the first response; the jar's response was not kept";
  EXPECT_EQ(server.Request(3).HeaderCount("Cookie"), 0);
}

// Each hop of /<round>/hop/<n> sets 50 new cookies, as many as one response may; ten redirects,
// then the image.
Script CookieFlood(const ReceivedRequest& request, std::size_t valueBytes) {
  const std::string round = request.target.substr(1, 2);
  const int hop = std::stoi(request.target.substr(request.target.rfind('/') + 1));
  std::vector<std::string> setCookies;
  for (int i = 0; i < 50; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "c%s%02d%02d", round.c_str(), hop, i);
    setCookies.push_back("Set-Cookie: " + std::string(name) + "=" + std::string(valueBytes, 'v') +
                         "; Path=/");
  }
  if (hop < 10) {
    setCookies.push_back("Location: /" + round + "/hop/" + std::to_string(hop + 1));
    return {ts::Send(ts::Response(302, "Found", setCookies, ""))};
  }
  return {ts::Send(ts::Response(200, "OK", setCookies, "image"))};
}

TEST(InetRequestTest, ACookieFloodKeepsTheStoreBoundedAndTheNewestSent) {
  struct Case {
    const char* host;
    std::size_t valueBytes;
  };
  // Small cookies show which are sent; 4 KB ones are the size a flood would use.
  const Case cases[] = {{"flood-small.test", 60}, {"flood-large.test", 4000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    LoopbackServer server(
        [&c](const ReceivedRequest& request) { return CookieFlood(request, c.valueBytes); });
    const NamedServer named(c.host, server);
    const std::size_t before = net::ProcessCookieCount();
    for (int round = 10; round < 16; ++round) {
      SCOPED_TRACE(round);
      const std::string prefix = "/" + std::to_string(round);
      EXPECT_EQ(AsString(InetRequest(Text(named.Url(prefix + "/hop/0")))), "image");
      EXPECT_LE(net::ProcessCookieCount(), before + net::kMaxCookiesPerHost);
      // The last hop is sent the cookies the hop before it set, the newest of all.
      const std::string sent = server.Request(server.RequestCount() - 1).Header("Cookie");
      const std::string newest = "c" + std::to_string(round) + "0949=";
      if (c.valueBytes < 100) {
        EXPECT_NE(sent.find(newest), std::string::npos) << sent.substr(0, 200);
      } else {
        EXPECT_TRUE(sent.starts_with("c" + std::to_string(round) + "09")) << sent.substr(0, 40);
      }
    }
  }
}

TEST(InetRequestTest, AGivenJarIsSentAndMergedAnOmittedOneIsNot) {
  LoopbackServer server(
      ts::Respond(200, "ok", {"Set-Cookie: sid=new; Path=/", "set-cookie: gone=deleted"}));
  const NamedServer named("jar.test", server);
  struct Case {
    const char* name;
    bool given;
    std::string jar;
    std::string cookieSent;  // "" for no Cookie line
    std::string jarAfter;
    std::string cookiesAfter;  // the merge writes them back without spaces
  };
  // With a jar, the item whose value is "deleted" stays out of it but remains in the cookie
  // output. The omitted case runs last and once: the two before it had a jar and left nothing in
  // the store, so it sends no Cookie line, whereas its own response may be kept and would be sent
  // by a further call without a jar.
  const Case cases[] = {
      {"jar with items", true, "sid=old; keep=1", "sid=old; keep=1", "sid=new; keep=1",
       "sid=new;gone=deleted"},
      {"empty jar", true, "", "", "sid=new", "sid=new;gone=deleted"},
      {"omitted", false, "untouched=1", "", "untouched=1", "sid=new; gone=deleted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Text jar(c.jar);
    const std::size_t before = server.RequestCount();
    const Call call = Request(named.Url("/j"), {.cookieJar = c.given ? &jar : nullptr});
    EXPECT_EQ(call.cookies.str(), c.cookiesAfter);
    // The server spelled this name in lower case, so the match shows that the raw headers have it
    // rewritten.
    EXPECT_NE(call.rawHeaders.str().find("\r\nSet-Cookie: gone=deleted"), std::string::npos)
        << call.rawHeaders.str();
    EXPECT_EQ(jar.str(), c.jarAfter);
    ASSERT_TRUE(server.WaitForRequests(before + 1, std::chrono::seconds(5)));
    EXPECT_EQ(server.Request(before).Header("Cookie"), c.cookieSent);
  }
}

TEST(InetRequestTest, CallingTwiceWithTheSameHeadersAndAJarAddsOneMoreCookieLine) {
  LoopbackServer server(ts::Respond(200, "ok"));
  const std::string url = server.Url("/twice");
  Text headers;
  Text jar = "a=1";
  InetRequest(Text(url), {.cookieJar = &jar, .headers = &headers});
  // The header text is both input and output. This second call finds the four default lines in
  // place and adds none, but appends the Cookie line although an equal one is there, so these
  // lines add up for a caller who reuses the text.
  InetRequest(Text(url), {.cookieJar = &jar, .headers = &headers});
  EXPECT_EQ(headers.str(), DefaultLines(url) + "\r\nCookie: a=1\r\nCookie: a=1");
  ASSERT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(server.Request(1).HeaderCount("Accept"), 1);
  EXPECT_NE(server.Request(1).head.find("Cookie: a=1\r\nCookie: a=1\r\n"), std::string::npos)
      << server.Request(1).head;
}

TEST(InetRequestTest, NoRedirectReturnsTheRedirectResponseItself) {
  struct Case {
    const char* name;
    bool noRedirect;
    std::string body;
    std::string statusLine;
    std::size_t requests;
  };
  const Case cases[] = {
      {"followed", false, "final", "HTTP/1.1 200 OK", 2},
      {"returned", true, "moved", "HTTP/1.1 302 Found", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server([](const ReceivedRequest& request) -> Script {
      if (request.target == "/old") {
        return ts::Respond(302, "moved", {"Location: /new", "Set-Cookie: hop=1"});
      }
      return ts::Respond(200, "final");
    });
    // A jar is given so that hop=1 does not enter the store that the loopback servers share.
    Text jar;
    const Call call = Request(server.Url("/old"), {.cookieJar = &jar, .noRedirect = c.noRedirect});
    EXPECT_EQ(AsString(call.result), c.body);
    EXPECT_EQ(call.rawHeaders.str().rfind(c.statusLine, 0), 0u) << call.rawHeaders.str();
    EXPECT_EQ(server.RequestCount(), c.requests);
  }
}

TEST(InetRequestTest, APlainRequestFollowsARedirectToHttps) {
  const net::ScopedTrustedAuthority trusted(ts::TestCertificates::Get().authorityPem);
  LoopbackServer secure(ts::Respond(200, "secure body"), Tls::kTrusted);
  // Built after the secure server, whose address it needs for the redirect. The port differs as
  // well as the scheme, so the call has to open a second connection.
  LoopbackServer plain(ts::Redirect(302, secure.Url("/s")));
  const Call call = Request(plain.Url("/p"));
  EXPECT_EQ(AsString(call.result), "secure body");
  EXPECT_EQ(secure.RequestCount(), 1u);
}

TEST(InetRequestTest, RequestBodiesComeFromPostBytesOrPostText) {
  struct Case {
    const char* name;
    int method;
    std::string postText;
    std::string postBytes;
    std::string verb;
    std::string sent;
    std::string postBytesAfter;
  };
  const std::string binary("b\0\xFF\r\n", 5);
  // For POST and HEAD, postBytes is sent if it holds anything; otherwise the post text is sent and
  // copied into postBytes. The other numbers mean GET, which sends no body and leaves postBytes as
  // it was. Method 3 is GET here, where HttpFetch takes it as PUT.
  const Case cases[] = {
      {"POST from text", 1, "a=1&b=2", "", "POST", "a=1&b=2", "a=1&b=2"},
      {"POST bytes win over text", 1, "ignored", binary, "POST", binary, binary},
      {"POST with neither", 1, "", "", "POST", "", ""},
      {"HEAD sends a body the same way", 2, "h=1", "", "HEAD", "h=1", "h=1"},
      {"GET sends none and leaves postBytes", 0, "g=1", "", "GET", "", ""},
      {"method 3 is GET", 3, "x=1", "", "GET", "", ""},
      {"method -1 is GET", -1, "x=1", "kept", "GET", "", "kept"},
      {"method 7 is GET", 7, "x=1", "", "GET", "", ""},
  };
  LoopbackServer server(ts::Respond(200, "answer"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Text postText(c.postText);
    Bytes postBytes = BytesOf(c.postBytes);
    const std::size_t before = server.RequestCount();
    const Call call = Request(server.Url("/b"),
                              {.method = c.method, .postText = &postText, .postBytes = &postBytes});
    // A response to HEAD has no body, whatever the server's script holds.
    EXPECT_EQ(AsString(call.result), c.verb == "HEAD" ? "" : "answer");
    EXPECT_EQ(AsString(postBytes), c.postBytesAfter);
    ASSERT_TRUE(server.WaitForRequests(before + 1, std::chrono::seconds(5)));
    EXPECT_EQ(server.Request(before).method, c.verb);
    EXPECT_EQ(server.Request(before).body, c.sent);
  }
}

TEST(InetRequestTest, AProxyCarriesTheRequest) {
  const net::ScopedTrustedAuthority trusted(ts::TestCertificates::Get().authorityPem);
  LoopbackServer origin(ts::Respond(200, "from the origin"));
  LoopbackServer secureOrigin(ts::Respond(200, "secure origin"), Tls::kTrusted);
  LoopbackServer proxy([](const ReceivedRequest& request) -> Script {
    if (request.method == "CONNECT") {
      return ts::ProxyTunnel();
    }
    return ts::Respond(200, "from the proxy");
  });
  const Text proxyName(proxy.HostPort());

  const Call plain = Request(origin.Url("/via"), {.proxy = &proxyName});
  EXPECT_EQ(AsString(plain.result), "from the proxy");
  const Call secure = Request(secureOrigin.Url("/tunnel"), {.proxy = &proxyName});
  EXPECT_EQ(AsString(secure.result), "secure origin");

  ASSERT_EQ(proxy.RequestCount(), 2u);
  EXPECT_EQ(proxy.Request(0).method, "GET");
  EXPECT_EQ(proxy.Request(0).target, origin.Url("/via"));
  EXPECT_NE(proxy.Request(0).head.find(DefaultLines(origin.Url("/via"))), std::string::npos);
  EXPECT_EQ(proxy.Request(1).method, "CONNECT");
  EXPECT_EQ(proxy.Request(1).target, secureOrigin.HostPort());
  EXPECT_EQ(origin.RequestCount(), 0u);
  ASSERT_EQ(secureOrigin.RequestCount(), 1u);
  EXPECT_EQ(secureOrigin.Request(0).target, "/tunnel");
}

TEST(InetRequestTest, AHeaderBlockBeyondTheSpaceGivesTheBodyButNoCookies) {
  const auto answer = [](std::size_t pad) {
    return ts::Respond(200, "body", {"Set-Cookie: c=1", "X-Pad: " + std::string(pad, 'p')});
  };
  // The block's length for a pad of 100 shows how long the layer's block is for any pad.
  std::size_t probeLength = 0;
  {
    LoopbackServer probe(answer(100));
    Text jar;
    // One response is measured first, because the lines around the pad have a length that the test
    // does not know. The jar keeps the cookie out of the shared store.
    probeLength = Length(Request(probe.Url("/"), {.cookieJar = &jar}).rawHeaders);
    ASSERT_GT(probeLength, 100u);
  }
  struct Case {
    const char* name;
    std::size_t blockLength;
    bool fits;
  };
  // The space holds 5000 bytes including the closing NUL, so a block of 4999 is the longest that
  // fits.
  const Case cases[] = {
      {"4999 bytes and the NUL fit", 4999, true},
      {"5000 bytes do not", 5000, false},
      {"far beyond", 20000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The probe had a pad of 100, so the rest of a block takes probeLength - 100 bytes. If the
    // probe measured 160, a block of 4999 needs a pad of 4939, which with the fixed 60 makes 4999.
    LoopbackServer server(answer(c.blockLength - probeLength + 100));
    Text jar;
    const Call call = Request(server.Url("/"), {.cookieJar = &jar});
    EXPECT_EQ(AsString(call.result), "body");
    // A block that does not fit is dropped whole and not cut, so no cookies can be read from it
    // and the jar stays empty; the body is unaffected.
    EXPECT_EQ(call.rawHeaders.size(), c.fits ? c.blockLength : 0u);
    EXPECT_EQ(call.cookies.str(), c.fits ? "c=1" : "");
    EXPECT_EQ(jar.str(), c.fits ? "c=1" : "");
  }
}

TEST(InetRequestTest, AnUnreachableHostGivesNothingButTheHeadersAreCompleted) {
  const ts::RefusingPort refusing;
  const std::string url = "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/img";
  Text jar = "a=1";
  Bytes postBytes;
  const Text postText = "p=1";
  const Call call = Request(
      url, {.method = 1, .postText = &postText, .cookieJar = &jar, .postBytes = &postBytes});
  EXPECT_TRUE(call.result.empty());
  EXPECT_EQ(call.headers.str(), DefaultLines(url) + "\r\nCookie: a=1");
  EXPECT_EQ(AsString(postBytes), "p=1");
  EXPECT_EQ(call.rawHeaders.str(), "");
  EXPECT_EQ(call.cookies.str(), "");
  EXPECT_EQ(jar.str(), "a=1");
}

TEST(InetRequestTest, HttpsAgainstTheTestAuthority) {
  const net::ScopedTrustedAuthority trusted(ts::TestCertificates::Get().authorityPem);
  struct Case {
    const char* name;
    Tls tls;
    const char* scheme;
    std::string body;
  };
  const Case cases[] = {
      {"trusted", Tls::kTrusted, "https", "secret"},
      {"scheme in capitals", Tls::kTrusted, "HTTPS", "secret"},
      {"self-signed is refused", Tls::kSelfSigned, "https", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(ts::Respond(200, "secret"), c.tls);
    // The parentheses build a std::string first; c.scheme + "://" would add two pointers, which
    // does not compile.
    const std::string url = c.scheme + ("://" + server.HostPort() + "/s");
    const Call call = Request(url);
    EXPECT_EQ(AsString(call.result), c.body);
    // The header text is completed even for the refused certificate, and the Referer repeats the
    // address as given, capitals included.
    EXPECT_EQ(call.headers.str(), DefaultLines(url));
  }
}

// Handles as the layer gave them and as the call closed them; which open fails.
std::vector<HINTERNET> opened;
std::vector<HINTERNET> closed;
// Names the open call that is to return null; kNone lets all three through.
enum class Failing { kNone, kOpen, kConnect, kRequest };
// Read by the wrappers, which have to keep the table's signatures and so can take no extra
// argument.
Failing failing = Failing::kNone;

// Shared by the three open wrappers; a wrapper told to fail returns before it and so leaves no
// entry.
HINTERNET Opened(HINTERNET handle) {
  opened.push_back(handle);
  return handle;
}
HINTERNET CountedOpen(const char* agent, std::uint32_t accessType, const char* proxy,
                      const char* bypass, std::uint32_t flags) {
  if (failing == Failing::kOpen) {
    return nullptr;
  }
  return Opened(RealWinInet().InternetOpenA(agent, accessType, proxy, bypass, flags));
}
HINTERNET CountedConnect(HINTERNET internet, const char* server, std::uint16_t port,
                         const char* user, const char* password, std::uint32_t service,
                         std::uint32_t flags, std::uintptr_t context) {
  if (failing == Failing::kConnect) {
    return nullptr;
  }
  return Opened(RealWinInet().InternetConnectA(internet, server, port, user, password, service,
                                               flags, context));
}
HINTERNET CountedRequest(HINTERNET connection, const char* verb, const char* object,
                         const char* version, const char* referrer, const char* const* accept,
                         std::uint32_t flags, std::uintptr_t context) {
  if (failing == Failing::kRequest) {
    return nullptr;
  }
  return Opened(RealWinInet().HttpOpenRequestA(connection, verb, object, version, referrer, accept,
                                               flags, context));
}
bool CountedClose(HINTERNET handle) {
  closed.push_back(handle);
  return RealWinInet().InternetCloseHandle(handle);
}

TEST(InetRequestTest, EveryHandleIsClosedOnEveryPathAndAFailedOpenWritesNothing) {
  LoopbackServer server(ts::Respond(200, "ok", {"Set-Cookie: s=1"}));
  const ts::RefusingPort refusing;
  const std::string refused = "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/";
  struct Case {
    const char* name;
    Failing failing;
    std::string url;
    std::size_t handles;
    bool written;
  };
  const Case cases[] = {
      {"InternetOpenA fails", Failing::kOpen, server.Url("/"), 0, false},
      {"InternetConnectA fails", Failing::kConnect, server.Url("/"), 1, false},
      {"HttpOpenRequestA fails", Failing::kRequest, server.Url("/"), 2, false},
      {"a response", Failing::kNone, server.Url("/"), 3, true},
      {"a refused connection", Failing::kNone, refused, 3, true},
  };
  WinInetApi counting = RealWinInet();
  counting.InternetOpenA = &CountedOpen;
  counting.InternetConnectA = &CountedConnect;
  counting.HttpOpenRequestA = &CountedRequest;
  counting.InternetCloseHandle = &CountedClose;
  const ScopedWinInetApi scoped(counting);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    closed.clear();
    failing = c.failing;
    Text jar = "j=1";
    Text cookies = kUnwritten;
    Text rawHeaders = kUnwritten;
    Text headers = "X-Own: 1";
    Bytes postBytes;
    const Text postText = "p=1";
    const Bytes result = InetRequest(Text(c.url), {.method = 1,
                                                   .postText = &postText,
                                                   .cookieJar = &jar,
                                                   .cookiesOut = &cookies,
                                                   .headers = &headers,
                                                   .rawHeadersOut = &rawHeaders,
                                                   .postBytes = &postBytes});
    ASSERT_EQ(opened.size(), c.handles);
    // Request first, then the connection, the Internet handle last.
    EXPECT_EQ(closed, std::vector<HINTERNET>(opened.rbegin(), opened.rend()));
    EXPECT_EQ(headers != Text("X-Own: 1"), c.written);
    EXPECT_EQ(postBytes.empty(), !c.written);
    EXPECT_EQ(rawHeaders != kUnwritten, c.written);
    EXPECT_EQ(cookies != kUnwritten, c.written);
    if (!c.written) {
      EXPECT_TRUE(result.empty());
      EXPECT_EQ(jar.str(), "j=1");
    }
  }
  failing = Failing::kNone;
}

}  // namespace
}  // namespace zandrel

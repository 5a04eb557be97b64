// HttpFetch's failures that no real server provokes, by one wrapped entry of the WinHTTP table:
// the error text, the exit's pending-message count, the handles closed and COM balanced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/winhttp/winhttp.h"
#include "tests/support/loopback_server.h"
#include "tests/web/fetch_run.h"
#include "web/http_fetch.h"

namespace zandrel {
namespace {

using fetch_test::AsString;
using fetch_test::Fetch;
using fetch_test::FetchRun;
using fetch_test::kUnwritten;
using namespace test_support;

// What the wrappers below record; each test starts it afresh.
struct Recorded {
  // The checks build on the order of pushing: index 0 is the session, and the closes are expected
  // in reverse. A wrapper that replaces a recording entry leaves no trace here, so the size counts
  // the open calls that went through the recorders.
  std::vector<HINTERNET> opened;  // session, connection, request
  std::vector<HINTERNET> closed;
  std::vector<std::uint32_t> optionValues;
};
// Kept at namespace scope since the API table takes plain function pointers, which cannot carry
// state of their own.
Recorded recorded;

bool Fails() {
  return false;
}

HINTERNET RecordSession(const char16_t* agent, std::uint32_t access, const char16_t* proxy,
                        const char16_t* bypass, std::uint32_t flags) {
  HINTERNET h = RealWinHttp().WinHttpOpen(agent, access, proxy, bypass, flags);
  recorded.opened.push_back(h);
  return h;
}
HINTERNET RecordConnection(HINTERNET session, const char16_t* host, std::uint16_t port,
                           std::uint32_t reserved) {
  HINTERNET h = RealWinHttp().WinHttpConnect(session, host, port, reserved);
  recorded.opened.push_back(h);
  return h;
}
HINTERNET RecordRequest(HINTERNET connection, const char16_t* verb, const char16_t* path,
                        const char16_t* version, const char16_t* referrer,
                        const char16_t* const* accept, std::uint32_t flags) {
  HINTERNET h =
      RealWinHttp().WinHttpOpenRequest(connection, verb, path, version, referrer, accept, flags);
  recorded.opened.push_back(h);
  return h;
}
bool RecordClose(HINTERNET handle) {
  recorded.closed.push_back(handle);
  return RealWinHttp().WinHttpCloseHandle(handle);
}
// Fails only the setting that turns redirects off.
bool FailRedirectOption(HINTERNET request, std::uint32_t option, const void* buffer,
                        std::uint32_t length) {
  // Read as one 32-bit number, which suits the feature switches that the fetch sets; an option
  // that passes a string or a null buffer could not go through this wrapper.
  const std::uint32_t value = *static_cast<const std::uint32_t*>(buffer);
  recorded.optionValues.push_back(value);
  // The cookie setting comes first and has to succeed, otherwise the fetch would end with text 708
  // and not reach the redirect step.
  if (value == WINHTTP_DISABLE_REDIRECTS) {
    return false;
  }
  return RealWinHttp().WinHttpSetOption(request, option, buffer, length);
}
bool RecordOption(HINTERNET request, std::uint32_t option, const void* buffer,
                  std::uint32_t length) {
  recorded.optionValues.push_back(*static_cast<const std::uint32_t*>(buffer));
  return RealWinHttp().WinHttpSetOption(request, option, buffer, length);
}
// Fails only the credentials for the given target.
template <std::uint32_t kTarget>
bool FailCredentials(HINTERNET request, std::uint32_t target, std::uint32_t scheme,
                     const char16_t* user, const char16_t* password, void* reserved) {
  // The target is a template argument so that each instantiation is a plain function with the
  // table's signature. Credentials for the other target go on to the real call and can succeed.
  if (target == kTarget) {
    return false;
  }
  return RealWinHttp().WinHttpSetCredentials(request, target, scheme, user, password, reserved);
}
// The size query answers; the read of the headers themselves fails.
bool FailHeaderRead(HINTERNET request, std::uint32_t level, const char16_t* name, void* buffer,
                    std::uint32_t* length, std::uint32_t* index) {
  // A null buffer marks the size query. Letting it through brings the caller to the second call,
  // the one with a buffer, which is the step meant to fail.
  if (buffer == nullptr) {
    return RealWinHttp().WinHttpQueryHeaders(request, level, name, buffer, length, index);
  }
  return false;
}

// Every entry recorded where that does not change the outcome.
WinHttpApi RecordingApi() {
  WinHttpApi api = RealWinHttp();
  api.WinHttpOpen = &RecordSession;
  api.WinHttpConnect = &RecordConnection;
  api.WinHttpOpenRequest = &RecordRequest;
  api.WinHttpCloseHandle = &RecordClose;
  api.WinHttpSetOption = &RecordOption;
  return api;
}

TEST(HttpFetchFailureTest, EachFailedStepItsTextAndExit) {
  const Text user = "u", password = "p";
  struct Case {
    const char* name;
    void (*wrap)(WinHttpApi&);
    const char* utf8Status;
    long exitProcessing;
    std::size_t handlesOpened;
  };
  const Case cases[] = {
      {"platform", [](WinHttpApi& api) { api.WinHttpCheckPlatform = &Fails; },
       "700 当前系统不支持WinHttp服务!", 0, 0},
      {"session",
       [](WinHttpApi& api) {
         api.WinHttpOpen = [](const char16_t*, std::uint32_t, const char16_t*, const char16_t*,
                              std::uint32_t) -> HINTERNET { return nullptr; };
       },
       "702 创建WinHttp会话失败!", 2, 0},
      {"connection",
       [](WinHttpApi& api) {
         api.WinHttpConnect = [](HINTERNET, const char16_t*, std::uint16_t,
                                 std::uint32_t) -> HINTERNET { return nullptr; };
       },
       "703 创建WinHttp连接失败!", 3, 1},
      {"request",
       [](WinHttpApi& api) {
         api.WinHttpOpenRequest = [](HINTERNET, const char16_t*, const char16_t*, const char16_t*,
                                     const char16_t*, const char16_t* const*,
                                     std::uint32_t) -> HINTERNET { return nullptr; };
       },
       "704 创建WinHttp请求失败!", 4, 2},
      {"time-outs",
       [](WinHttpApi& api) {
         api.WinHttpSetTimeouts = [](HINTERNET, int, int, int, int) { return false; };
       },
       "705 设置超时时间失败!", 5, 3},
      {"server credentials",
       [](WinHttpApi& api) {
         api.WinHttpSetCredentials = &FailCredentials<WINHTTP_AUTH_TARGET_SERVER>;
       },
       "707 设置代理凭证失败!", 0, 3},
      {"proxy credentials",
       [](WinHttpApi& api) {
         api.WinHttpSetCredentials = &FailCredentials<WINHTTP_AUTH_TARGET_PROXY>;
       },
       "707 设置代理凭证失败!", 0, 3},
      {"cookies",
       [](WinHttpApi& api) {
         api.WinHttpSetOption = [](HINTERNET, std::uint32_t, const void*, std::uint32_t) {
           return false;
         };
       },
       "708 禁止自动设置Cookies失败!", 0, 3},
      {"redirects", [](WinHttpApi& api) { api.WinHttpSetOption = &FailRedirectOption; },
       "709 重定向设置失败!", 0, 3},
      {"header block",
       [](WinHttpApi& api) {
         api.WinHttpAddRequestHeaders = [](HINTERNET, const char16_t*, std::uint32_t,
                                           std::uint32_t) { return false; };
       },
       "710 设置协议头失败!", 6, 3},
  };
  LoopbackServer server({Respond(200, "never read", {"Set-Cookie: a=1"})});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorded = {};
    WinHttpApi api = RecordingApi();
    c.wrap(api);
    ScopedWinHttpApi scoped(api);
    Text jar = "keep=1";
    FetchRun run = Fetch(server.Url(), {.cookieJar = &jar,
                                        .noRedirect = true,
                                        .user = &user,
                                        .password = &password,
                                        .proxyUser = &user,
                                        .proxyPassword = &password});
    EXPECT_EQ(run.status, TextFromUtf8(c.utf8Status));
    EXPECT_EQ(run.result, "");
    EXPECT_EQ(run.pendingProcessed, c.exitProcessing);
    EXPECT_EQ(run.comAfter, run.comBefore);
    EXPECT_EQ(run.rawHeaders, kUnwritten);
    EXPECT_EQ(run.cookies, kUnwritten);
    EXPECT_EQ(run.location, kUnwritten);
    EXPECT_EQ(AsString(run.body), "unwritten");
    EXPECT_EQ(jar, "keep=1");
    // Request, connection, session, each whether opened or not.
    ASSERT_LE(recorded.opened.size(), 3u);
    EXPECT_EQ(recorded.opened.size(), c.handlesOpened);
    std::vector<HINTERNET> expectedClosed(3, nullptr);
    for (std::size_t i = 0; i < recorded.opened.size(); ++i) {
      expectedClosed[2 - i] = recorded.opened[i];
    }
    EXPECT_EQ(recorded.closed, expectedClosed);
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

// The values are recorded in call order, so the lists also fix that cookies are turned off before
// redirects. Giving a jar changes nothing here.
TEST(HttpFetchFailureTest, CookiesOffAlwaysAndRedirectsOffWhenAsked) {
  LoopbackServer server({Respond(200, "ok")});
  Text jar;
  struct Case {
    const char* name;
    HttpFetchOptions options;
    std::vector<std::uint32_t> values;
  };
  const Case cases[] = {
      {"defaults", {}, {WINHTTP_DISABLE_COOKIES}},
      {"a jar given", {.cookieJar = &jar}, {WINHTTP_DISABLE_COOKIES}},
      {"no redirects", {.noRedirect = true}, {WINHTTP_DISABLE_COOKIES, WINHTTP_DISABLE_REDIRECTS}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorded = {};
    const WinHttpApi api = RecordingApi();
    ScopedWinHttpApi scoped(api);
    FetchRun run = Fetch(server.Url(), c.options);
    EXPECT_EQ(run.status, "200 OK");
    EXPECT_EQ(recorded.optionValues, c.values);
    ASSERT_EQ(recorded.opened.size(), 3u);
    EXPECT_EQ(recorded.closed,
              (std::vector<HINTERNET>{recorded.opened[2], recorded.opened[1], recorded.opened[0]}));
  }
}

TEST(HttpFetchFailureTest, HeadersThatCannotBeReadWriteNothingMore) {
  struct Case {
    const char* name;
    Script script;
    Text status;
  };
  const Case cases[] = {
      {"whole body", Respond(200, "body", {"Set-Cookie: a=1", "Location: /x"}), kUnwritten},
      {"body broken off",
       {Send(ResponseHead(200, "OK", {"Content-Length: 100"})), Send("part"),
        Delay(milliseconds(50)), Reset()},
       TextFromUtf8("713 读取数据失败!")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server({c.script});
    WinHttpApi api = RealWinHttp();
    api.WinHttpQueryHeaders = &FailHeaderRead;
    ScopedWinHttpApi scoped(api);
    Text jar = "keep=1";
    FetchRun run = Fetch(server.Url(), {.cookieJar = &jar});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.result, "");
    EXPECT_EQ(run.rawHeaders, kUnwritten);
    EXPECT_EQ(run.cookies, kUnwritten);
    EXPECT_EQ(run.location, kUnwritten);
    EXPECT_EQ(AsString(run.body), "unwritten");
    EXPECT_EQ(jar, "keep=1");
    // No header line and no charset step: the exit's nine alone.
    EXPECT_EQ(run.pendingProcessed, 9);
    EXPECT_EQ(run.comAfter, run.comBefore);
  }
}

}  // namespace
}  // namespace zandrel

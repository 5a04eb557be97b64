// WinHttpCrackUrl: what each part of an http or https URL reports, and what fails.
#include <gtest/gtest.h>

#include "platform/winhttp/winhttp.h"

namespace zandrel {
namespace {

// Splits http and https URLs with WinHttpCrackUrl and checks the scheme, port, host, path and
// extra part, then feeds it strings that must be refused. AskForParts sets the structure size and
// marks the wanted parts by their length fields before a call. After it, Part turns a reported
// pointer and length into a string that can be compared.
URL_COMPONENTS AskForParts() {
  URL_COMPONENTS parts;
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = kReportComponent;
  parts.dwHostNameLength = kReportComponent;
  parts.dwUrlPathLength = kReportComponent;
  parts.dwExtraInfoLength = kReportComponent;
  return parts;
}

// The length is needed because a part ends where the next begins, not at a NUL. A null pointer
// counts as an empty part and must not reach the string constructor.
std::u16string Part(const char16_t* at, std::uint32_t length) {
  return at == nullptr ? u"" : std::u16string(at, length);
}

// Without an explicit port the scheme decides: 80 for http, 443 for https. The host keeps its
// letter case and the brackets of an IPv6 address, user information is left out of it, and a
// fragment stays in the extra part behind the query.
TEST(CrackUrlTest, ReportsEachPartInsideTheCallersString) {
  struct Case {
    std::u16string url;
    int scheme;
    std::uint16_t port;
    std::u16string host, path, extra;
  };
  const Case cases[] = {
      {u"http://music.example/playlist?id=1#top", INTERNET_SCHEME_HTTP, 80, u"music.example",
       u"/playlist", u"?id=1#top"},
      {u"HTTPS://Music.Example:8443/a/b", INTERNET_SCHEME_HTTPS, 8443, u"Music.Example", u"/a/b",
       u""},
      {u"https://127.0.0.1", INTERNET_SCHEME_HTTPS, 443, u"127.0.0.1", u"", u""},
      {u"http://h?q=1", INTERNET_SCHEME_HTTP, 80, u"h", u"", u"?q=1"},
      {u"http://user:pw@h:81/p", INTERNET_SCHEME_HTTP, 81, u"h", u"/p", u""},
      {u"http://[::1]:8080/x", INTERNET_SCHEME_HTTP, 8080, u"[::1]", u"/x", u""},
      {u"http://\u4e2d\u6587.example/\u6b4c", INTERNET_SCHEME_HTTP, 80, u"\u4e2d\u6587.example",
       u"/\u6b4c", u""},
  };
  for (const Case& c : cases) {
    // Narrowing the UTF-16 units can garble non-ASCII letters, which affects only the trace text.
    SCOPED_TRACE(std::string(c.url.begin(), c.url.end()));
    URL_COMPONENTS parts = AskForParts();
    ASSERT_TRUE(WinHttp().WinHttpCrackUrl(c.url.c_str(), static_cast<std::uint32_t>(c.url.size()),
                                          0, &parts));
    EXPECT_EQ(parts.nScheme, c.scheme);
    EXPECT_EQ(parts.nPort, c.port);
    EXPECT_EQ(Part(parts.lpszHostName, parts.dwHostNameLength), c.host);
    EXPECT_EQ(Part(parts.lpszUrlPath, parts.dwUrlPathLength), c.path);
    EXPECT_EQ(Part(parts.lpszExtraInfo, parts.dwExtraInfoLength), c.extra);
    // With the next check this proves that the host points into the caller's buffer, so the parts
    // are valid only as long as that string lives.
    EXPECT_GE(parts.lpszHostName, c.url.data());
    EXPECT_LE(parts.lpszHostName + parts.dwHostNameLength, c.url.data() + c.url.size());
    EXPECT_EQ(parts.lpszUserName, nullptr);  // not asked for
  }
}

// The port must lie between 1 and 65535, so both 0 and 65536 fail, as do an empty host, a missing
// scheme and other schemes.
TEST(CrackUrlTest, RefusesWhatIsNoHttpUrl) {
  const std::u16string cases[] = {
      u"",
      u"music.example/x",
      u"ftp://music.example/x",
      u"file:///etc/passwd",
      u"http://",
      u"http:///path",
      u"http://h:0/",
      u"http://h:65536/",
      u"http://h:8x/",
      u"mailto:a@b",
  };
  for (const std::u16string& url : cases) {
    SCOPED_TRACE(std::string(url.begin(), url.end()));
    URL_COMPONENTS parts = AskForParts();
    EXPECT_FALSE(
        WinHttp().WinHttpCrackUrl(url.c_str(), static_cast<std::uint32_t>(url.size()), 0, &parts));
  }
  URL_COMPONENTS wrongSize = AskForParts();
  // The URL below is valid and 9 units long, so the structure size alone causes the refusal.
  wrongSize.dwStructSize = 4;
  EXPECT_FALSE(WinHttp().WinHttpCrackUrl(u"http://h/", 9, 0, &wrongSize));
}

}  // namespace
}  // namespace zandrel

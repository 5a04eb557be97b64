// Received cookies: Set-Cookie lines of a raw header text gathered into one cookie text.
#include "web/received_cookies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zandrel {
namespace {

// Runs ExtractReceivedCookies over raw header texts and compares both texts it changes byte for
// byte: the header text, where the cookie header's name is rewritten as Set-Cookie in place, and
// the cookies gathered from it. The first test checks the end results, including a marker inside
// another header's value; the second checks what a hook sees between lines.
TEST(ExtractReceivedCookies, NormalisesTheHeadersAndGathersTheCookies) {
  const struct {
    const char* name;
    const char* raw;
    const char* wantRaw;
    const char* wantCookies;
  } cases[] = {
      {"attributes dropped, name in any case",
       "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; Path=/; HttpOnly\r\nset-cookie: b=2\r\n\r\n",
       "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; Path=/; HttpOnly\r\nSet-Cookie: b=2\r\n\r\n",
       "a=1; b=2"},
      {"without ;", "Set-Cookie: sid=xyz\r\n", "Set-Cookie: sid=xyz\r\n", "sid=xyz"},
      {"no cookie line", "HTTP/1.1 204 No Content\r\n\r\n", "HTTP/1.1 204 No Content\r\n\r\n", ""},
      {"empty headers", "", "", ""},
      {"nothing before the first ; is an empty item", "Set-Cookie: a=1\r\nSet-Cookie: ; Path=/\r\n",
       "Set-Cookie: a=1\r\nSet-Cookie: ; Path=/\r\n", "a=1; "},
      {"the word in a value", "X-Note: see set-cookie\r\n", "X-Note: see Set-Cookie\r\n",
       "X-Note: see Set-Cookie"},
      {"the word in a value with a ; after it", "X-Note: set-cookie;\r\nSET-COOKIE: a=1\r\n",
       "X-Note: Set-Cookie;\r\nSet-Cookie: a=1\r\n", "; a=1"},
      {"capitals, spaces before the ;", "SET-COOKIE:  c=3 ;x", "Set-Cookie:  c=3 ;x", "c=3"},
      {"full-width spaces trimmed",
       "Set-Cookie:\xA1\xA1"
       "a=1\xA1\xA1",
       "Set-Cookie:\xA1\xA1"
       "a=1\xA1\xA1",
       "a=1"},
      {"a tab stays", "Set-Cookie:\ta=1;", "Set-Cookie:\ta=1;", "\ta=1"},
      {"every marker removed without ;", "Set-Cookie: a=1 set-cookie: b",
       "Set-Cookie: a=1 Set-Cookie: b", "a=1  b"},
      {"no colon after the name", "Set-Cookiea=1", "Set-Cookiea=1", "Set-Cookiea=1"},
      {"a bare LF ends no line", "Set-Cookie: a=1\nSet-Cookie: b=2;",
       "Set-Cookie: a=1\nSet-Cookie: b=2;", "a=1\nSet-Cookie: b=2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Text raw = c.raw;
    // Starting with old content lets the cases that expect an empty result prove that the call
    // replaces the text rather than appending to it.
    Text cookies = "left=over";
    ExtractReceivedCookies(raw, cookies);
    EXPECT_EQ(raw.str(), c.wantRaw);
    EXPECT_EQ(cookies.str(), c.wantCookies);
  }
}

TEST(ExtractReceivedCookies, CallsTheHookAfterEachLinesCookie) {
  Text raw = "HTTP/1.1 302 Found\r\nLocation: /x\r\nset-cookie: a=1\r\n\r\n";
  Text cookies;
  std::vector<std::string> seen;
  // The hook captures cookies by reference, so each record holds the cookie text as it stands at
  // that line, not the final one.
  ExtractReceivedCookies(
      raw, cookies, [&](const Text& line) { seen.push_back(line.str() + " | " + cookies.str()); });
  // During the run an item still carries its separator, which is gone from the end of the finished
  // text. The blank line that closes the headers reaches the hook too.
  const std::vector<std::string> want = {
      "HTTP/1.1 302 Found | ",
      "Location: /x | ",
      "Set-Cookie: a=1 | a=1; ",
      " | a=1; ",
  };
  EXPECT_EQ(seen, want);
  EXPECT_EQ(cookies.str(), "a=1");
}

}  // namespace
}  // namespace zandrel

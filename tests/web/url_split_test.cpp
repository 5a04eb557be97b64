// Host, port and path of an address: schemes in any case, odd ports, user information, labels.
#include "web/url_split.h"

#include <gtest/gtest.h>

#include <climits>
#include <span>

namespace zandrel {
namespace {

// Checks how an address is taken apart into host, port and path, with tables of addresses and
// expected results. Host cases go through one shared checker because they also carry options,
// while the port and path tests loop over their own tables. The addresses declared here recur
// across the tests, so changing one shifts expected values in several tables.
constexpr const char* kMixedCase = "HTTPS://WWW.Example.COM:81/Path?Q=A";
constexpr const char* kUserInfo = "http://user:pw@example.com:8080/p?q";
constexpr const char* kFiveLabels = "http://a.b.c.d.e:8080/p";

// An options value of {} differs from extraLabels = 0: for the five-label address the first gives
// a.b.c.d.e, the second d.e.
struct HostCase {
  const char* name;
  const char* url;
  UrlHostOptions options;
  const char* want;
};

void ExpectHosts(std::span<const HostCase> cases) {
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UrlHost(c.url, c.options).str(), c.want);
  }
}

TEST(UrlHost, TakesTheHostAfterItsScheme) {
  const HostCase cases[] = {
      {"empty", "", {}, ""},
      {"capitals", kMixedCase, {}, "www.example.com"},
      {"capitals, port kept", kMixedCase, {.keepPort = true}, "www.example.com:81"},
      {"no scheme", "www.example.com/a/b", {}, "www.example.com"},
      {"no slash after the host", "http://example.com", {}, "example.com"},
      {"query straight after the host", "http://example.com?x=1", {}, "example.com?x=1"},
      {"user information", kUserInfo, {}, "user"},
      {"user information, port kept", kUserInfo, {.keepPort = true}, "user:pw@example.com:8080"},
      {"http:// further on counts", "example.com/go?to=http://other.net/x", {}, "other.net"},
      {"https:// counts only at the start", "x/?https://other.net/", {}, "x"},
      {"another scheme becomes the host", "ftp://files.example.com/x", {}, "ftp"},
      {"empty host", "https:///x", {}, ""},
      {"last two labels, port cut after", kFiveLabels, {.lastTwoLabels = true}, "d.e"},
      {"last two labels, port kept",
       kFiveLabels,
       {.lastTwoLabels = true, .keepPort = true},
       "d.e:8080"},
      {"whole host without options", kFiveLabels, {}, "a.b.c.d.e"},
      {"last two labels drop a trailing dot", "http://a.b.c./", {.lastTwoLabels = true}, "b.c"},
      {"no dot", "http://localhost:81/", {.lastTwoLabels = true}, "localhost"},
  };
  ExpectHosts(cases);
}

// With extraLabels = n the host keeps n + 2 labels, or n + 1 when lastTwoLabels is also set, so 1
// gives c.d.e or d.e. A host with too few dots stays whole, and INT_MAX must not overflow the
// count. A trailing dot is kept and not counted as a label, unlike with lastTwoLabels alone, which
// drops it.
TEST(UrlHost, CountsLabelsWhenExtraLabelsIsGiven) {
  const HostCase cases[] = {
      {"0", kFiveLabels, {.extraLabels = 0}, "d.e"},
      {"1", kFiveLabels, {.extraLabels = 1}, "c.d.e"},
      {"2", kFiveLabels, {.extraLabels = 2}, "b.c.d.e"},
      {"3: no dot left", kFiveLabels, {.extraLabels = 3}, "a.b.c.d.e"},
      {"5", kFiveLabels, {.extraLabels = 5}, "a.b.c.d.e"},
      {"huge", kFiveLabels, {.extraLabels = INT_MAX}, "a.b.c.d.e"},
      {"negative acts as 0", kFiveLabels, {.extraLabels = -3}, "d.e"},
      {"0 with last two labels", kFiveLabels, {.lastTwoLabels = true, .extraLabels = 0}, "e"},
      {"1 with last two labels", kFiveLabels, {.lastTwoLabels = true, .extraLabels = 1}, "d.e"},
      {"4 with last two labels",
       kFiveLabels,
       {.lastTwoLabels = true, .extraLabels = 4},
       "a.b.c.d.e"},
      {"port kept after the last label",
       kFiveLabels,
       {.keepPort = true, .extraLabels = 1},
       "c.d.e:8080"},
      {"trailing dot stays", "http://a.b.c./", {.extraLabels = 0}, "b.c."},
      {"trailing dot with last two labels",
       "http://a.b.c./",
       {.lastTwoLabels = true, .extraLabels = 0},
       "c."},
      {"no dot", "localhost:81", {.extraLabels = 0}, "localhost"},
      {"no dot, last two labels",
       "localhost",
       {.lastTwoLabels = true, .extraLabels = 0},
       "localhost"},
      {"scheme in capitals removed", "HTTPS://A.B.C/x.y.z", {.extraLabels = 0}, "b.c"},
      {"no scheme, path cut", "a.b.c/x.y.z", {.extraLabels = 0}, "b.c"},
      {"empty", "", {.extraLabels = 0}, ""},
  };
  ExpectHosts(cases);
}

// The scheme default applies only when no colon follows the scheme. Once there is one, leading
// digits are read and the rest ignored, so 80ab gives 80, while abc or nothing gives 0 instead of
// 80. A bare https prefix is enough for 443, as httpsfoo.com shows, and full-width digits count as
// digits.
TEST(UrlPort, ReadsThePortOrTheSchemeDefault) {
  const struct {
    const char* url;
    int want;
  } cases[] = {
      {"", 80},
      {kMixedCase, 81},
      {"https://example.com/", 443},
      {"HTTPS://example.com", 443},
      {"http://example.com/", 80},
      {"example.com/x", 80},
      {"httpsfoo.com", 443},
      {"http://h:abc/", 0},
      {"http://h:80ab/", 80},
      {"http://h:/", 0},
      {"http://h:\xA3\xB8\xA3\xB1/", 81},
      {"http://user:pw@h/", 0},
      {"http://user:9pw@h/", 9},
      {kUserInfo, 8080},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(UrlPort(c.url), c.want);
  }
}

TEST(UrlPath, GivesTheRestFromTheSlashAfterTheHostAsWritten) {
  const struct {
    const char* url;
    const char* want;
  } cases[] = {
      {"", "/"},
      {kMixedCase, "/Path?Q=A"},
      {"www.example.com/a/b", "/a/b"},
      {"http://example.com", "/"},
      {"http://example.com?x=1", "/"},
      {kUserInfo, "/p?q"},
      {"HTTP://EXAMPLE.COM/A", "/A"},
      // The host is found again by its first occurrence, which may lie in the scheme.
      {"http://ht/x", "//ht/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(UrlPath(c.url).str(), c.want);
  }
}

}  // namespace
}  // namespace zandrel

// TextBetween: first left marker, the right marker only after it, the quote stand-in, case.
#include "text/text_between.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage/codepage.h"

namespace zandrel {
namespace {

// "#引号" in GBK, spelt out so that the test does not lean on the conversion it feeds.
const std::string kQuote = "\x23\xD2\xFD\xBA\xC5";

// The text fields are std::string rather than const char* because some rows build their markers by
// concatenation, such as "href=" + kQuote.
struct BetweenCase {
  std::string name;
  std::string text;
  std::string left;
  std::string right;
  // Counts bytes from 1. A negative value acts as 1, and the rows with 0 also find a marker on the
  // first byte.
  int start;
  // Folding applies to both markers but leaves the result as the text spells it: "<SPAN
  // class>x</span>" cut with "<span" and "</SPAN>" gives " class>x".
  bool caseInsensitive;
  // Empty stands both for a missing marker and for markers with nothing between them, so the
  // result alone cannot tell the two apart.
  std::string expected;
};

TEST(TextBetween, CutsBetweenTheMarkers) {
  // The right marker is looked for from the byte after the left one. In "aXa" the left marker "aX"
  // uses up the X, so "Xa" no longer fits in the remaining "a" and the result is empty.
  const BetweenCase cases[] = {
      {"only the first left marker counts", "x[1]y[2]", "[", "]", 0, false, "1"},
      {"right marker only after the left one", "b;a=1", "a=", ";", 0, false, ""},
      {"right marker before, none after", "a=1;b=2", "b=", ";", 0, false, ""},
      {"right marker after", "a=1;b=2;", "b=", ";", 0, false, "2"},
      {"adjacent markers", "ab", "a", "b", 0, false, ""},
      {"right marker right after the left one", "a==b", "a=", "=", 0, false, ""},
      {"markers overlapping do not share bytes", "aXa", "aX", "Xa", 0, false, ""},
      {"left marker missing", "abc", "x", "c", 0, false, ""},
      {"right marker missing", "abc", "a", "x", 0, false, ""},
      {"left marker at the very end", "abc", "c", "", 0, false, ""},
      {"empty text", "", "", "", 0, false, ""},
      {"empty left marker", "ab;cd;", "", ";", 0, false, "ab"},
      {"empty left marker, start beyond the end", "ab;", "", ";", 9, false, ""},
      {"empty right marker", "abc", "a", "", 0, false, ""},
      {"start skips an occurrence", "[1][2]", "[", "]", 2, false, "2"},
      {"negative start acts as 1", "[1][2]", "[", "]", -5, false, "1"},
      {"start beyond the end", "[1]", "[", "]", 4, false, ""},
      {"quote stand-in on both sides", "k=\"v\" w=\"z\"", kQuote, kQuote, 0, false, "v"},
      {"quote stand-in inside a marker", "<a href=\"x.jpg\">", "href=" + kQuote, kQuote + ">", 0,
       false, "x.jpg"},
      {"the stand-in in the text is never found", "a" + kQuote + "b\"c\"", kQuote, kQuote, 0, false,
       "c"},
      {"letter case exact", "<SPAN class>x</span>", "<span", "</span>", 0, false, ""},
      {"letter case folded", "<SPAN class>x</span>", "<span", "</SPAN>", 0, true, " class>x"},
      {"folded second byte",
       "\xB0"
       "Axy",
       "\xB0"
       "a",
       "y", 0, true, "x"},
      {"a second byte never begins a marker",
       "\xB0"
       "a=1;a=2;",
       "a=", ";", 0, false, "2"},
      {"folding does not let a second byte begin a marker",
       "\xB0"
       "A=1;a=2;",
       "a=", ";", 0, true, "2"},
      {"double-byte markers", "\xB0\xA1x\xB0\xA2", "\xB0\xA1", "\xB0\xA2", 0, false, "x"},
  };
  for (const BetweenCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        TextBetween(Text(c.text), Text(c.left), Text(c.right), c.start, c.caseInsensitive).str(),
        c.expected);
  }
}

// The calls leave out the start and the case flag, so this test also holds the defaults to a
// search from the beginning.
TEST(TextBetween, FindsTheCallersMarkersAsWritten) {
  const Text page(
      "<div class=\"x\">no</div><div class=\"cover u-cover u-cover-dj\">\n"
      "<img src=\"a.jpg\"/><span class=\"msk\"></span></div>");
  // The first div does not match because the marker carries the whole class attribute. It also
  // carries the line break, which therefore stays out of the result.
  EXPECT_EQ(
      TextBetween(page, "<div class=\"cover u-cover u-cover-dj\">\n", "<span class=\"msk\">").str(),
      "<img src=\"a.jpg\"/>");
  EXPECT_EQ(
      TextBetween("https://music.example/a/==/1234.jpg?param=200y200", "==/", ".jpg?param=200y200")
          .str(),
      "1234");
  // The line end that counts is the one after "User-Agent:", not the earlier one after "Accept".
  // The space behind the colon belongs to the result, as nothing is trimmed.
  EXPECT_EQ(TextBetween("Accept: */*\r\nUser-Agent: z/1\r\n", "User-Agent:", "\r\n").str(), " z/1");
}

TEST(TextBetween, TheStandInIsTheGbkSpelling) {
  EXPECT_EQ(TextFromUtf8("#引号").str(), kQuote);
}

}  // namespace
}  // namespace zandrel

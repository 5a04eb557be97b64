// RegexObject over "VBScript.RegExp": options, 1-based reads, the position rule, the COM pair and
// the program's two patterns over realistic input.
#include "text/regex_object.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/codepage/codepage.h"
#include "platform/com/com_thread.h"

namespace zandrel {
namespace {

// Checks what RegexObject reports after Execute, and how its lifetime relates to COM. The
// fixture's tests start from a constructed object; the life tests build their own, so that they
// can count COM initialisations around it. An Execute replaces the results that MatchText,
// SubmatchText and Replace work from, which lets the table tests run their rows on one object.
// Subjects with Chinese text go through TextFromUtf8, and positions in them count bytes, two for
// each Chinese character.
const Text kImagePattern = R"re(img src="(.*?)" class="j-img" data-src="(.*?)")re";
// The optional [^\w] takes an opening quote when there is one, and the group then runs over word
// characters and hyphens, so it stops at the closing quote.
const Text kCharsetPattern = R"re(<meta.+?charset=[^\w]?([-\w]+))re";

// An instance made the way the program makes one: construction, then Construct.
class RegexObjectTest : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture for each test, so no pattern, match or option carries over from
  // one test to the next.
  RegexObjectTest() { regex.Construct(); }
  RegexObject regex;
};

// An omitted option acts as true for IgnoreCase, Multiline and Global; caseSensitive is the
// inverse of IgnoreCase. The pattern has no anchors, so Multiline cannot change the count and only
// the property read shows it.
TEST_F(RegexObjectTest, OmittedOptionsAndEachOneGivenReachTheObject) {
  const struct {
    const char* name;
    RegexExecuteOptions options;
    bool ignoreCase, multiline, global;
    int matchCount;  // of "a" in "A a"
  } cases[] = {
      {"all omitted", {}, true, true, true, 2},
      {"case sensitive", {.caseSensitive = true}, false, true, true, 1},
      {"single line", {.multiline = false}, true, false, true, 2},
      {"first match only", {.global = false}, true, true, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(regex.Execute("a", "A a", c.options));
    EXPECT_EQ(regex.regExp.GetProperty("IgnoreCase").ToBoolean(), c.ignoreCase);
    EXPECT_EQ(regex.regExp.GetProperty("Multiline").ToBoolean(), c.multiline);
    EXPECT_EQ(regex.regExp.GetProperty("Global").ToBoolean(), c.global);
    EXPECT_EQ(regex.MatchCount(), c.matchCount);
  }
}

TEST_F(RegexObjectTest, QuoteMarkersRewriteThePatternOnly) {
  const Text pattern = TextFromUtf8("=#引号(\\w+)#引号");
  const Text subject = TextFromUtf8("a=\"x\" b=#引号y#引号");

  // Without the option the markers are literal text, so the pattern finds the marked y and not the
  // quoted x.
  ASSERT_TRUE(regex.Execute(pattern, subject));
  EXPECT_EQ(regex.Pattern(), pattern);
  EXPECT_EQ(regex.SubmatchText(1, 1), "y");

  // Now the markers in the pattern become quotes and it finds a="x". If the subject were rewritten
  // too, b would match as well and the count would be 2.
  ASSERT_TRUE(regex.Execute(pattern, subject, {.quoteMarkers = true}));
  EXPECT_EQ(regex.Pattern(), "=\"(\\w+)\"");
  EXPECT_EQ(regex.MatchCount(), 1);
  EXPECT_EQ(regex.SubmatchText(1, 1), "x");
  EXPECT_EQ(regex.storedSubject.ToText(), subject);
}

TEST_F(RegexObjectTest, EmptyResultsAfterNoMatchARejectedPatternAndBeforeAnyExecute) {
  EXPECT_EQ(regex.Pattern(), "");
  EXPECT_EQ(regex.Replace("x"), "");
  EXPECT_EQ(regex.MatchCount(), 0);

  // Finding nothing is still a success: Execute returns true, and the reads give zero or empty
  // text.
  EXPECT_TRUE(regex.Execute("(z)", "abc"));
  EXPECT_EQ(regex.MatchCount(), 0);
  EXPECT_EQ(regex.SubmatchCount(), 0);
  EXPECT_EQ(regex.MatchText(1), "");

  ASSERT_TRUE(regex.Execute("(b)", "abc"));
  ASSERT_EQ(regex.MatchCount(), 1);
  // A failing Execute leaves nothing of the one before it.
  EXPECT_FALSE(regex.Execute("(b", "abc"));
  // Had the old matches stayed, the reads below would still answer with the "b" of the successful
  // call.
  EXPECT_TRUE(regex.matches.IsEmpty());
  EXPECT_EQ(regex.MatchCount(), 0);
  EXPECT_EQ(regex.MatchText(1), "");
  EXPECT_EQ(regex.SubmatchText(1, 1), "");
  // The rejected pattern can be read back, although it produced no matches and Replace gives
  // nothing.
  EXPECT_EQ(regex.Pattern(), "(b");
  EXPECT_EQ(regex.Replace("x"), "");

  EXPECT_FALSE(regex.Execute("(?<=a)b", "abc"));  // no lookbehind
  EXPECT_FALSE(regex.Execute("(?i)b", "abc"));    // no inline flags
}

TEST_F(RegexObjectTest, IndexesStartAtOne) {
  // Over "a1 b" the matches are "a1" and "b"; the optional digit group is filled only in the
  // first.
  ASSERT_TRUE(regex.Execute("(\\w)(\\d)?", "a1 b"));
  ASSERT_EQ(regex.MatchCount(), 2);
  // The count follows the groups in the pattern, not those that took part in a match.
  EXPECT_EQ(regex.SubmatchCount(), 2);
  const struct {
    int i, j;
    Text expected;
  } cases[] = {
      {1, 1, "a"}, {1, 2, "1"}, {2, 1, "b"}, {2, 2, ""},  // group 2 took no part
      {0, 1, ""},  {3, 1, ""},  {1, 0, ""},  {1, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.i << "," << c.j);
    EXPECT_EQ(regex.SubmatchText(c.i, c.j), c.expected);
  }
  // Index 0 and an index past the last match both give empty text, not an error.
  EXPECT_EQ(regex.MatchText(0), "");
  EXPECT_EQ(regex.MatchText(1), "a1");
  EXPECT_EQ(regex.MatchText(2), "b");
  EXPECT_EQ(regex.MatchText(3), "");
}

// The rows follow one rule: FirstIndex, counted in characters, is used as a 1-based byte position
// from which the found text is searched again, and the result is 0-based. In 中中ab, b has
// FirstIndex 3; the search starts at byte 3, the second 中, finds b at byte 6 and reports 5. In
// "aa" the second match has FirstIndex 1, so the search starts on the first a and reports 0.
// Nothing found gives -2.
TEST_F(RegexObjectTest, PositionRule) {
  const struct {
    const char* name;
    Text pattern, subject;
    int i, j;  // j 0: the match itself
    int expected;
  } cases[] = {
      {"first match", "a", "aa", 1, 0, 0},
      {"same text one byte before", "a", "aa", 2, 0, 0},
      {"ASCII before", "b", "xyb", 1, 0, 2},
      {"double-byte prefix", "b", TextFromUtf8("中中ab"), 1, 0, 5},
      // FirstIndex 2 is the second byte of 中: the search pairs it with 文's first byte, then
      // pairs 文's second byte with the x, and finds nothing.
      {"start on a second byte", "x", TextFromUtf8("中文x"), 1, 0, -2},
      {"letter case ignored as the object did", "B", "xb", 1, 0, 1},
      {"submatch found earlier in its match", "a(a)", "xaa", 1, 1, 1},
      {"submatch", "(\\d+)", TextFromUtf8("价格 42"), 1, 1, 5},
      {"no such match in an empty subject", "a", "", 1, 0, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(regex.Execute(c.pattern, c.subject));
    // No row expects 99, so a call that leaves the position unwritten fails its row, also where
    // nothing is found.
    int position = 99;
    if (c.j == 0) {
      regex.MatchText(c.i, &position);
    } else {
      regex.SubmatchText(c.i, c.j, &position);
    }
    EXPECT_EQ(position, c.expected);
  }
}

TEST_F(RegexObjectTest, OmittedPositionAndReadsChangeNothing) {
  ASSERT_TRUE(regex.Execute("(a)", "xa"));
  int untouched = 7;
  EXPECT_EQ(regex.MatchText(1), "a");
  EXPECT_EQ(untouched, 7);
  // Taken after Execute, these show whether one of the reads below puts another object in place of
  // the current ones.
  const ComObject regExpBefore = regex.regExp;
  const ComObject matchesBefore = regex.matches;
  regex.Reserved();
  regex.SubmatchText(1, 1);
  regex.SubmatchCount();
  regex.Pattern();
  EXPECT_EQ(regex.regExp, regExpBefore);
  EXPECT_EQ(regex.matches, matchesBefore);
  EXPECT_EQ(regex.storedSubject.ToText(), "xa");
}

TEST_F(RegexObjectTest, ReplaceRunsOverTheStoredSubject) {
  ASSERT_TRUE(regex.Execute("(a)", "banana"));
  EXPECT_EQ(regex.Replace("[$1]"), "b[a]n[a]n[a]");
  // Works on the subject as Execute stored it, not on the result of the previous Replace; an
  // omitted replacement deletes the matches.
  EXPECT_EQ(regex.Replace(), "bnn");
  // Replace keeps to the options of the last Execute: without Global only the first 文 changes and
  // the last one stays.
  ASSERT_TRUE(regex.Execute(TextFromUtf8("文"), TextFromUtf8("中文字文"), {.global = false}));
  EXPECT_EQ(regex.Replace(TextFromUtf8("字")), TextFromUtf8("中字字文"));
}

// Construct, not the constructor, takes the COM initialisation, and the destructor gives it back.
// The counts are compared with `before`, so the test does not depend on the thread starting at
// zero.
TEST(RegexObjectLifeTest, EachInstanceAndCopyPairsItsComInitialisation) {
  const int before = ComInitializationCount();
  {
    auto regex = std::make_unique<RegexObject>();
    EXPECT_EQ(ComInitializationCount(), before);
    regex->Construct();
    EXPECT_EQ(ComInitializationCount(), before + 1);
    ASSERT_TRUE(regex->Execute("(b)", "abc"));
    {
      // The copy shares the source's COM objects, so it can read the same match without an Execute
      // of its own.
      std::unique_ptr<RegexObject> copy = regex->Copy();
      EXPECT_EQ(copy->regExp, regex->regExp);
      EXPECT_EQ(copy->matches, regex->matches);
      EXPECT_EQ(copy->SubmatchText(1, 1), "b");
      EXPECT_EQ(copy->Pattern(), "(b)");
    }
    // Back to the source's single initialisation: the copy's end gave up no more than the copy had
    // taken.
    EXPECT_EQ(ComInitializationCount(), before + 1);
    EXPECT_EQ(regex->SubmatchText(1, 1), "b");  // the copy's end left the source's objects
  }
  EXPECT_EQ(ComInitializationCount(), before);
}

TEST(RegexObjectLifeTest, WithoutComNothingIsCreatedAndNothingIsFound) {
  // An initialisation left on this thread would let Execute create the object, and the checks
  // below would mean nothing.
  ASSERT_EQ(ComInitializationCount(), 0);
  {
    RegexObject regex;  // never constructed: the thread holds no initialisation
    EXPECT_FALSE(regex.Execute("a", "a"));
    EXPECT_TRUE(regex.regExp.IsEmpty());
    // The subject is stored even though Execute fails, while the pattern reads as empty because
    // there is no object to hold it.
    EXPECT_EQ(regex.storedSubject.ToText(), "a");
    EXPECT_EQ(regex.Pattern(), "");
    EXPECT_EQ(regex.Replace("b"), "");
  }
  EXPECT_EQ(ComInitializationCount(), 0);  // its destructor's uninitialise found none to remove
}

// Both groups are lazy, so each ends at the first place where the rest of the pattern fits; a
// greedy group could run past its closing quote.
TEST_F(RegexObjectTest, ImageTagPatternOverCoverBlocks) {
  const Text coverBlock = R"(<div class="cover u-cover u-cover-dj">
<img src="https://p1.music.example/Xq8S==/109951.jpg?param=200y200" class="j-img" data-src="https://p1.music.example/Xq8S==/109951.jpg">
<span class="msk"></span>
</div>
<a href="/user/home?id=1"><img src="https://p2.music.example/a0==/55.jpg?param=40y40" class="j-img" data-src="https://p2.music.example/a0==/55.jpg"></a>)";
  ASSERT_TRUE(regex.Execute(kImagePattern, coverBlock));
  ASSERT_EQ(regex.MatchCount(), 2);
  EXPECT_EQ(regex.SubmatchText(1, 1), "https://p1.music.example/Xq8S==/109951.jpg?param=200y200");
  EXPECT_EQ(regex.SubmatchText(1, 2), "https://p1.music.example/Xq8S==/109951.jpg");
  EXPECT_EQ(regex.SubmatchText(2, 1), "https://p2.music.example/a0==/55.jpg?param=40y40");
  EXPECT_EQ(regex.SubmatchText(2, 2), "https://p2.music.example/a0==/55.jpg");

  // Letter case is ignored by default, so the capitals match, and the submatches keep the case of
  // the subject.
  ASSERT_TRUE(regex.Execute(kImagePattern, R"(<IMG SRC="A.JPG" CLASS="J-IMG" DATA-SRC="B.JPG">)"));
  ASSERT_EQ(regex.MatchCount(), 1);
  EXPECT_EQ(regex.SubmatchText(1, 1), "A.JPG");
  EXPECT_EQ(regex.SubmatchText(1, 2), "B.JPG");

  // The pattern has one literal space before data-src, which neither "\n" nor "\r\n " satisfies;
  // in the third text the break falls inside the address, and the dot does not cross a line feed.
  for (const Text& broken :
       {Text("<img src=\"a.jpg\" class=\"j-img\"\ndata-src=\"b.jpg\">"),
        Text("<img src=\"a.jpg\" class=\"j-img\"\r\n data-src=\"b.jpg\">"),
        Text("<img src=\"https://p1/\na.jpg\" class=\"j-img\" data-src=\"b\">")}) {
    SCOPED_TRACE(broken.str());
    ASSERT_TRUE(regex.Execute(kImagePattern, broken));
    EXPECT_EQ(regex.MatchCount(), 0);
    EXPECT_EQ(regex.SubmatchText(1, 1), "");
  }
}

// .+? needs at least one character between "<meta" and "charset=", and none of them may be a line
// feed. The space in "<meta charset=utf-8>" is enough, while a line feed in its place prevents the
// match.
TEST_F(RegexObjectTest, CharsetPatternOverPageHeads) {
  const struct {
    const char* name;
    Text head;
    Text charset;  // "" for no match
  } cases[] = {
      {"bare value", "<html><head><meta charset=utf-8><title>x</title>", "utf-8"},
      {"quoted value", "<meta charset=\"UTF-8\" />", "UTF-8"},
      {"content attribute",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />", "gb2312"},
      {"capitals", "<META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html; CHARSET=GBK\">", "GBK"},
      {"charset on the next line", "<meta\ncharset=utf-8>", ""},
      {"content on the next line",
       "<meta http-equiv=\"Content-Type\"\ncontent=\"text/html; charset=gbk\">", ""},
      {"no meta", "<html><body>charset=utf-8</body>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(regex.Execute(kCharsetPattern, c.head));
    // The group takes at least one character when it matches, so empty text here can only mean
    // that there was no match.
    EXPECT_EQ(regex.SubmatchText(1, 1), c.charset);
  }
}

}  // namespace
}  // namespace zandrel

// The cookie jar: merging, cookie names, deduplication and lookup, case by case.
#include "web/cookie_jar.h"

#include <gtest/gtest.h>

#include <string>

namespace zandrel {
namespace {

struct MergeCase {
  const char* name;
  const char* jar;
  const char* fresh;
  // Expected both in the jar argument and in the returned text.
  const char* wantJar;
  const char* wantFresh;  // nullptr: `fresh` with its spaces removed is not looked at
};

// Fresh items come first, then the old items whose name is not taken yet. A deletion marker takes
// its name before it is dropped: with "a=1; b=2" and "a=deleted", the marker shadows a=1 and then
// goes itself, which leaves "b=2".
TEST(MergeCookies, GivesTheMergedJarAndWritesBothBack) {
  // Two rules meet in these rows. Exact repeats collapse even among fresh items, so "a=1; a=1"
  // gives one, while "a=1; a=2" keeps both because fresh items do not shadow each other by name.
  // Spaces go before markers are recognised, so "a = deleted" counts as one, but the bare word
  // "deleted" has no "=" and stays an ordinary item.
  const MergeCase cases[] = {
      {"both empty", "", "", "", ""},
      {"fresh replaces by name and goes first", "a=1; b=2", "b=3; c=4", "b=3; c=4; a=1", "b=3;c=4"},
      {"fresh deletion marker removes the cookie", "a=1; b=2", "a=deleted", "b=2", "a=deleted"},
      {"marker in capitals is an ordinary cookie", "a=1; b=2", "a=DELETED", "a=DELETED; b=2",
       nullptr},
      {"marker before a fresh item of its name", "a=1; b=2", "b=deleted; b=3", "b=3; a=1", nullptr},
      {"marker after a fresh item of its name", "a=1; b=2", "b=3; b=deleted", "b=3; a=1", nullptr},
      {"two fresh markers", "a=1", "a=deleted;a=deleted", "", nullptr},
      {"old marker dropped", "b=deleted; a=1", "", "a=1", nullptr},
      {"old marker in capitals kept", "a=DELETED", "", "a=DELETED", nullptr},
      {"earlier old item shadows a later one", "a=1;a=2", "", "a=1", nullptr},
      {"spaces inside values are lost", "a = hello world", "", "a=helloworld", nullptr},
      {"old exact repeat", "a=1; a=1", "", "a=1", nullptr},
      {"old jar rewritten in written form", "a=1;b=2", "", "a=1; b=2", nullptr},
      {"fresh items of one name both stay", "", "a=1; a=2", "a=1; a=2", "a=1;a=2"},
      {"fresh exact repeat", "", "a=1; a=1", "a=1", nullptr},
      {"names compared by case", "A=1", "a=2", "a=2; A=1", nullptr},
      {"old item without = is all name", "a", "a=1", "a=1", nullptr},
      {"fresh item without = is all name", "a=1", "a", "a", nullptr},
      {"trailing ; adds no item", "a=1;", "c=3", "c=3; a=1", nullptr},
      {"empty old item in the middle", "a=1;;b=2", "c=3", "c=3; a=1; ; b=2", nullptr},
      {"empty old item first", ";a=1", "c=3", "c=3; ; a=1", nullptr},
      {"two empty old items first", ";;a=1", "", "; a=1", nullptr},
      {"empty fresh item first", "a=1", ";c=3", "; c=3; a=1", ";c=3"},
      {"empty fresh item before the old ones", "a=1", "c=3;;", "c=3; ; a=1", "c=3;;"},
      {"empty item ending the list vanishes", "a=1;;", "c=3", "c=3; a=1", nullptr},
      {"jar of one ;", ";", "", "", nullptr},
      {"jar of two ;", ";;", "", "", nullptr},
      {"fresh of two ;", "", ";;", "", ";;"},
      {"empty names shadow each other", "=x;=y", "c=3", "c=3; =x", nullptr},
      {"fresh empty name shadows old", "=x", "=y", "=y", nullptr},
      {"bare marker", "=deleted", "", "", nullptr},
      {"named marker", "x=deleted", "", "", nullptr},
      {"marker once its spaces are gone", "a = deleted", "", "", nullptr},
      {"seven bytes are no marker", "deleted", "", "deleted", nullptr},
      {"a tab is no space", "a=1\tb=2", "", "a=1\tb=2", nullptr},
      {"full-width spaces removed", "a=1\xA1\xA1; b = 2", "", "a=1; b=2", nullptr},
      {"full-width spaces removed from fresh", "",
       "a=\xA1\xA1"
       "1 ; b=2",
       "a=1; b=2", "a=1;b=2"},
      {"A1 A1 across two characters is no space", "a=\xB0\xA1\xA1\xB0", "", "a=\xB0\xA1\xA1\xB0",
       nullptr},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // MergeCookies writes to both arguments, so each row needs variables of its own.
    Text jar = c.jar;
    Text fresh = c.fresh;
    const Text returned = MergeCookies(jar, fresh);
    EXPECT_EQ(jar.str(), c.wantJar);
    EXPECT_EQ(returned.str(), c.wantJar);
    // The fresh text comes back with its spaces removed but is otherwise not rewritten: markers,
    // repeats and empty items are still in it.
    if (c.wantFresh != nullptr) {
      EXPECT_EQ(fresh.str(), c.wantFresh);
    }
  }
}

// The first call leaves the jar in its written form, "b=3; c=4; a=1". Merging nothing into that
// must keep both the items and their order.
TEST(MergeCookies, MergingTheResultAgainChangesNothing) {
  Text jar = "a=1; b=2";
  Text fresh = "b=3; c=4";
  MergeCookies(jar, fresh);
  // A named variable, since the second argument is written to as well.
  Text none;
  EXPECT_EQ(MergeCookies(jar, none).str(), "b=3; c=4; a=1");
}

// The cut at the first "=" comes with a trim of ordinary and full-width spaces, while a tab stays
// part of the name. Text without "=" is a name as a whole.
TEST(CookieName, IsTheTrimmedTextBeforeTheFirstEquals) {
  const struct {
    const char* item;
    const char* want;
  } cases[] = {
      {"a=b=c", "a"},
      {" a =1", "a"},
      {"\xA1\xA1"
       "a\xA1\xA1=1",
       "a"},
      {"=x", ""},
      {"", ""},
      {"abc", "abc"},
      {"\ta=1", "\ta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(CookieName(c.item).str(), c.want);
  }
}

// The items are reduced to their names, but the name asked for is taken as it is. "a=1" is
// therefore not found, although an item is spelt exactly so.
TEST(CookieNameInList, ComparesNamesByExactBytes) {
  const TextArray items = {"a=1", "b"};
  const struct {
    const char* name;
    bool want;
  } cases[] = {{"b", true}, {"B", false}, {"a", true}, {"a=1", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CookieNameInList(items, c.name), c.want);
  }
  // An empty item and "=x" both have the empty name, so both match it. An empty list has no item
  // to match.
  EXPECT_TRUE(CookieNameInList({""}, ""));
  EXPECT_TRUE(CookieNameInList({"=x"}, ""));
  EXPECT_FALSE(CookieNameInList({}, ""));
}

// Positions count from 1 and a missing element gives -1, so a caller must compare the result and
// not use it as a truth value.
TEST(IndexOfText, GivesTheFirstEqualElementFromOne) {
  const TextArray list = {"a", "", "a"};
  EXPECT_EQ(IndexOfText(list, "a"), 1);
  EXPECT_EQ(IndexOfText(list, ""), 2);
  EXPECT_EQ(IndexOfText(list, "A"), -1);
  EXPECT_EQ(IndexOfText({}, ""), -1);
}

// In "a,b,a,,c," the second a is dropped, the empty piece between the commas is kept once like any
// other piece, and the delimiter at the end adds no piece, which gives "a,b,,c". An empty
// delimiter leaves the text in one piece.
TEST(DedupeDelimited, KeepsFirstOccurrencesInOrder) {
  const struct {
    const char* text;
    const char* delimiter;
    const char* want;
  } cases[] = {
      {"a,b,a,,c,", ",", "a,b,,c"},
      {";a;;a", ";", ";a"},
      {"a=1; ; b=2", "; ", "a=1; ; b=2"},
      {"x::y::x::", "::", "x::y"},
      {"a,a", "", "a,a"},
      {"", ",", ""},
      {"", "", ""},
      {"A,a", ",", "A,a"},
  };
  for (const auto& c : cases) {
    // The trace names the delimiter too, because the empty text occurs with two different ones.
    SCOPED_TRACE(std::string(c.text) + " / " + c.delimiter);
    EXPECT_EQ(DedupeDelimited(c.text, c.delimiter).str(), c.want);
  }
}

}  // namespace
}  // namespace zandrel

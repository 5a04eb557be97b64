// Replace and ReplaceAt: count, start, letter case, character boundaries, byte positions.
#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace zandrel {
namespace {

// Tests substitution by searching (Replace) and by position (ReplaceAt). Each has a table of
// arguments and expected text, followed by one call that relies on default arguments. Positions
// are 1-based byte positions, and in both functions a start of 0 acts as 1.
struct ReplaceCase {
  const char* name;
  const char* text;
  const char* sought;
  const char* replacement;
  int start;
  // -1 sets no limit, while 0 replaces nothing.
  int count;
  Case letterCase;
  const char* expected;
};

TEST(Replace, ReplacesOccurrencesLeftToRight) {
  constexpr Case kS = Case::kSensitive;
  constexpr Case kI = Case::kInsensitive;
  // The search moves by whole characters, so in B0 61 61 the first 61 belongs to the pair and only
  // the last byte is replaced. Starting at byte 2 ignores that pairing, and both are replaced.
  // After a match, pairing begins again: in z B0 z B0 the second z must not be taken as the
  // partner of the B0 before it. "aaaaa" with "aa" sought gives two matches and a spare "a".
  const ReplaceCase cases[] = {
      {"all, letter case ignored", "aXbxc", "x", "-", 1, -1, kI, "a-b-c"},
      {"all, letter case exact", "aXbxc", "x", "-", 1, -1, kS, "aXb-c"},
      {"removed", "a,b,,c", ",", "", 1, -1, kS, "abc"},
      {"first only", "a,b,c", ",", ";", 1, 1, kS, "a;b,c"},
      {"first two", "a,b,c,d", ",", ";", 1, 2, kS, "a;b;c,d"},
      {"count 0", "a,b", ",", ";", 1, 0, kS, "a,b"},
      {"count beyond the occurrences", "a,b", ",", ";", 1, 9, kS, "a;b"},
      {"bytes before start stay", "x.x.x", "x", "y", 2, -1, kS, "x.y.y"},
      {"start 0 acts as 1", "x.x", "x", "y", 0, -1, kS, "y.y"},
      {"start on the last byte", "x.x", "x", "y", 3, -1, kS, "x.y"},
      {"start beyond the end", "x.x", "x", "y", 4, -1, kS, "x.x"},
      {"empty text", "", "x", "y", 1, -1, kS, ""},
      {"empty sought", "abc", "", "y", 1, -1, kS, "abc"},
      {"no occurrence", "abc", "x", "y", 1, -1, kS, "abc"},
      {"the replacement is not scanned again", "aa", "a", "aa", 1, -1, kS, "aaaa"},
      {"occurrences do not overlap", "aaaaa", "aa", "b", 1, -1, kS, "bba"},
      {"a longer replacement", "a-b-c", "-", "<->", 1, -1, kS, "a<->b<->c"},
      {"a second byte is stepped over",
       "\xB0"
       "a"
       "a",
       "a", "x", 1, -1, kS,
       "\xB0"
       "ax"},
      {"a folded second byte is stepped over",
       "\xB0"
       "A"
       "A",
       "a", "x", 1, -1, kI,
       "\xB0"
       "Ax"},
      {"characters counted afresh after an occurrence", "z\xB0z\xB0", "z\xB0", "", 1, -1, kS, ""},
      {"start inside a character",
       "\xB0"
       "aa",
       "a", "x", 2, -1, kS,
       "\xB0"
       "xx"},
      {"double-byte sought", "\xB0\xA1\xB0\xA1", "\xB0\xA1", "a", 1, -1, kS, "aa"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Replace(c.text, c.sought, c.replacement, c.start, c.count, c.letterCase).str(),
              c.expected);
  }
}

TEST(Replace, DefaultsRemoveEveryOccurrenceInAnyCase) {
  // With only the sought text given, matches in either case are removed throughout.
  EXPECT_EQ(Replace("aXbxc", "x").str(), "abc");
}

struct ReplaceAtCase {
  const char* name;
  const char* text;
  int start;
  int n;
  const char* insert;
  const char* expected;
};

TEST(ReplaceAt, DeletesAndInsertsByBytePosition) {
  // Deletion is limited to the bytes that remain, and a start past the end appends. Cuts go by
  // byte alone, so the last row leaves a lone lead byte.
  const ReplaceAtCase cases[] = {
      {"inside", "abcdef", 3, 2, "X", "abXef"},
      {"at the first byte", "abcdef", 1, 1, "X", "Xbcdef"},
      {"start 0 acts as 1", "abcdef", 0, 2, "X", "Xcdef"},
      {"start just after the end appends", "abc", 4, 2, "X", "abcX"},
      {"start far beyond the end appends", "abc", 10, 2, "X", "abcX"},
      {"n cut to what remains", "abc", 2, 99, "X", "aX"},
      {"n 0 deletes nothing", "abc", 2, 0, "X", "aXbc"},
      {"negative n deletes nothing", "abc", 2, -1, "X", "aXbc"},
      {"nothing inserted", "abc", 2, 1, "", "ac"},
      {"empty text", "", 1, 1, "X", "X"},
      {"cuts a double-byte character", "\xB0\xA1", 2, 1, "", "\xB0"},
  };
  for (const ReplaceAtCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceAt(c.text, c.start, c.n, c.insert).str(), c.expected);
  }
  // Without an insert argument the call only deletes.
  EXPECT_EQ(ReplaceAt("abc", 2, 1).str(), "ac");
}

}  // namespace
}  // namespace zandrel

// Find and FindFromEnd: positions, limits, character boundaries and letter case.
#include <gtest/gtest.h>

#include <optional>

#include "platform/text/text.h"

namespace zandrel {
namespace {

// Runs Find and FindFromEnd over tables of byte strings in which a byte such as \xB0 leads a
// two-byte character. A row holds the text, the sought text, a start, the letter case and the
// expected position, counted in bytes from 1, or -1 for no match. The last test builds long
// prefixes instead and expects both directions to agree on the position.
constexpr Case kS = Case::kSensitive;
constexpr Case kI = Case::kInsensitive;

struct FindCase {
  const char* name;
  const char* text;
  const char* sought;
  // Byte position, from 1, where both the search and the pairing of bytes into characters begin;
  // values below 1 act as 1.
  int start;
  Case letterCase;
  int expected;
};

// Characters are paired from the start position, not from the beginning of the text. In \xB0\xB0a
// a search from 1 pairs the first two bytes and finds a at 3; from 2 it pairs the second \xB0 with
// a, so no character a is left and the result is -1.
TEST(Find, GivesTheFirstOccurrenceAtACharacterBoundary) {
  const FindCase cases[] = {
      {"plain", "abcabc", "bc", 1, kS, 2},
      {"from a start", "abcabc", "bc", 3, kS, 5},
      {"start 0 acts as 1", "abcabc", "ab", 0, kS, 1},
      {"negative start acts as 1", "abcabc", "ab", -7, kS, 1},
      {"start on the last byte", "abc", "c", 3, kS, 3},
      {"start beyond the end", "abc", "c", 4, kS, -1},
      {"missing", "abc", "x", 1, kS, -1},
      {"longer than what is left", "abc", "bcd", 2, kS, -1},
      {"empty sought gives 1, not start", "abc", "", 2, kS, 1},
      {"empty sought beyond the end", "abc", "", 4, kS, -1},
      {"empty sought in empty text", "", "", 1, kS, -1},
      {"empty text", "", "a", 1, kS, -1},
      {"a second byte never begins a match",
       "\xB0"
       "ab"
       "ab",
       "ab", 1, kS, 4},
      {"only second bytes match",
       "\xB0"
       "a\xB0"
       "a",
       "a", 1, kS, -1},
      {"characters counted from the start",
       "\xB0\xB0"
       "a",
       "a", 1, kS, 3},
      {"a start inside a character shifts them",
       "\xB0\xB0"
       "a",
       "a", 2, kS, -1},
      {"double-byte sought across two characters", "\xB0\xA1\xB0\xA1", "\xA1\xB0", 1, kS, -1},
      {"double-byte sought", "a\xB0\xA1\xB0\xA2", "\xB0\xA2", 1, kS, 4},
      {"lone lead byte at the end", "ab\xB0", "\xB0", 1, kS, 3},
      {"a false occurrence before a true one",
       "\xB0"
       "aaaa",
       "aa", 1, kS, 3},
      {"overlapping prefix", "aabaabaaab", "aaab", 1, kS, 7},
      {"case counts by default", "xABC", "abc", 1, kS, -1},
      {"letter case folded", "xABC", "abc", 1, kI, 2},
      {"folded both ways", "xabc", "ABC", 1, kI, 2},
      {"folding with a repeated prefix", "aAaAb", "AAB", 1, kI, 3},
      {"a folded second byte",
       "\xB0"
       "A",
       "\xB0"
       "a",
       1, kI, 1},
      {"a second byte stays exact without folding",
       "\xB0"
       "A",
       "\xB0"
       "a",
       1, kS, -1},
      {"a folded letter on a second byte still never begins a match",
       "\xB0"
       "Ab",
       "ab", 1, kI, -1},
      {"only ASCII letters fold", "\xA3\xC1", "\xA3\xE1", 1, kI, -1},
      {"no folding of symbols around the letters", "[", "{", 1, kI, -1},
  };
  for (const FindCase& c : cases) {
    // Ties a failure to its row, since all rows share the one expectation below.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Find(c.text, c.sought, c.start, c.letterCase), c.expected);
  }
}

TEST(Find, DefaultsSearchTheWholeTextExactly) {
  // The two letters differ only by case, so a default that folded would give 2 for both calls.
  EXPECT_EQ(Find("xAa", "a"), 3);
  EXPECT_EQ(Find("xAa", "A"), 2);
}

struct FindFromEndCase {
  const char* name;
  const char* text;
  const char* sought;
  // An end limit, unlike the start of Find: a match must lie within the first start - 1 bytes. No
  // value means no limit, while 0 and 1 leave no room and give -1.
  std::optional<int> start;
  Case letterCase;
  int expected;
};

// With start 6 only the five bytes abcab count, so the bc at 5 ends one byte too late and the
// result is 2; start 7 lets it in.
TEST(FindFromEnd, GivesTheLastOccurrenceWithinTheLimit) {
  const FindFromEndCase cases[] = {
      {"whole text", "abcabc", "bc", std::nullopt, kS, 5},
      {"an occurrence must end within start - 1 bytes", "abcabc", "bc", 6, kS, 2},
      {"ending on the last byte allowed", "abcabc", "bc", 7, kS, 5},
      {"start far beyond the end", "abcabc", "bc", 100, kS, 5},
      {"start 1", "abcabc", "a", 1, kS, -1},
      {"start 0", "abcabc", "a", 0, kS, -1},
      {"start 2", "abcabc", "a", 2, kS, 1},
      {"missing", "abc", "x", std::nullopt, kS, -1},
      {"overlapping occurrences", "aaaa", "aa", std::nullopt, kS, 3},
      {"empty sought", "abc", "", std::nullopt, kS, 1},
      {"empty sought with a start", "abc", "", 3, kS, 1},
      {"empty sought with start 1", "abc", "", 1, kS, -1},
      {"empty text", "", "", std::nullopt, kS, -1},
      {"second bytes skipped",
       "\xB0"
       "axa",
       "a", std::nullopt, kS, 4},
      {"the last match on a second byte is not one",
       "a\xB0"
       "a",
       "a", std::nullopt, kS, 1},
      {"letter case folded", "AbAB", "ab", std::nullopt, kI, 3},
      {"letter case exact", "AbAB", "ab", std::nullopt, kS, -1},
  };
  for (const FindFromEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindFromEnd(c.text, c.sought, c.start, c.letterCase), c.expected);
  }
}

// A long stretch of text of one kind, then the sought text: the skips over whole words of
// ASCII or double-byte bytes must land on the same characters as stepping one by one.
TEST(Find, BoundariesHoldAcrossLongRuns) {
  struct LongCase {
    const char* name;
    std::string prefix;
    // One past the prefix length, or -1 where the prefix leaves a lead byte unpaired.
    int expected;
  };
  const std::string ascii(37, 'x');
  const std::string doubleByte = [] {
    std::string bytes;
    for (int i = 0; i < 41; ++i) {
      bytes += "\xB0\xA1";
    }
    return bytes;
  }();
  // 41 pairs make 82 bytes. One lead byte more takes the a of the sought text as its second byte,
  // so only b remains to be found. In the mixed runs 37 + 82 + 1 + 82 bytes precede the match,
  // which puts it at 203.
  const LongCase cases[] = {
      {"ASCII run", ascii, 38},
      {"double-byte run", doubleByte, 83},
      {"double-byte run with one lead byte more", doubleByte + "\xB0", -1},
      {"mixed runs", ascii + doubleByte + "y" + doubleByte, 37 + 82 + 1 + 82 + 1},
      {"mixed runs ending in a lead byte", ascii + doubleByte + "y\xB0" + doubleByte, -1},
  };
  for (const LongCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Text text(c.prefix + "ab");
    EXPECT_EQ(Find(text, "ab"), c.expected);
    EXPECT_EQ(Find(text, "AB", 1, kI), c.expected);
    // No row holds ab more than once, so the last occurrence must be the first one.
    EXPECT_EQ(FindFromEnd(text, "ab"), c.expected);
  }
}

}  // namespace
}  // namespace zandrel

// ToLower and Compare: ASCII letters, double-byte letters and byte order.
#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace zandrel {
namespace {

// Tests lowercasing and ordering of text that mixes single bytes with double-byte characters. Both
// tests run tables whose rows check that a byte's meaning depends on its place: 0x41 is a capital
// on its own but not as the second byte of a pair. Compare is also called with its arguments
// swapped.
TEST(ToLower, ChangesOnlySingleByteCapitals) {
  // Literals are split after \xB0 because a hex escape takes in every hex digit that follows, so
  // "\xB0A" would be one oversized escape.
  const struct {
    const char* name;
    const char* text;
    const char* expected;
  } cases[] = {
      {"ASCII", "AbC-Z@[", "abc-z@["},
      {"a letter as second byte stays",
       "\xB0"
       "A",
       "\xB0"
       "A"},
      {"full-width capitals stay", "\xA3\xC1", "\xA3\xC1"},
      {"after a lone lead byte at the end", "A\xB0", "a\xB0"},
      {"after a double-byte character",
       "\xB0\xA1"
       "A",
       "\xB0\xA1"
       "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToLower(c.text).str(), c.expected);
  }
}

struct CompareCase {
  const char* name;
  const char* a;
  const char* b;
  Case letterCase;
  int expected;
};

TEST(Compare, OrdersBytesAsUnsignedValues) {
  constexpr Case kS = Case::kSensitive;
  constexpr Case kI = Case::kInsensitive;
  // The folding rows use the first and last capital of each double-byte range, and the "beyond"
  // rows the pair just after it: A3 DA folds to A3 FA, but A3 DB stays below A3 FB. "_" is 0x5F,
  // above "A" (0x41) but below "a" (0x61), which shows that folding goes to small letters.
  const CompareCase cases[] = {
      {"less", "abc", "abd", kS, -1},
      {"greater", "abd", "abc", kS, 1},
      {"equal", "abc", "abc", kS, 0},
      {"a prefix first", "ab", "abc", kS, -1},
      {"both empty", "", "", kS, 0},
      {"empty first", "", "a", kS, -1},
      {"bytes above 0x7F after ASCII", "\x80", "a", kS, 1},
      {"capitals first when case counts", "ABC", "abc", kS, -1},
      {"ASCII case folded", "ABC", "abc", kI, 0},
      {"folded to small letters", "_", "A", kI, -1},
      {"unfolded, capitals sort first", "_", "A", kS, 1},
      {"full-width Latin exact", "\xA3\xC1", "\xA3\xE1", kS, -1},
      {"full-width Latin folded", "\xA3\xC1\xA3\xDA", "\xA3\xE1\xA3\xFA", kI, 0},
      {"beyond the full-width capitals", "\xA3\xDB", "\xA3\xFB", kI, -1},
      {"Greek folded", "\xA6\xA1\xA6\xB8", "\xA6\xC1\xA6\xD8", kI, 0},
      {"beyond the Greek capitals", "\xA6\xB9", "\xA6\xD9", kI, -1},
      {"Cyrillic folded", "\xA7\xA1\xA7\xC1", "\xA7\xD1\xA7\xF1", kI, 0},
      {"beyond the Cyrillic capitals", "\xA7\xC2", "\xA7\xF2", kI, -1},
      {"a letter as second byte is not folded",
       "\xB0"
       "A",
       "\xB0"
       "a",
       kI, -1},
      {"a capital's second byte alone is not a letter", "\xC1", "\xE1", kI, -1},
      {"mixed lengths of characters",
       "a\xA3\xC1"
       "B",
       "A\xA3\xE1"
       "b",
       kI, 0},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The result must be exactly -1, 0 or 1, not just of the right sign.
    EXPECT_EQ(Compare(c.a, c.b, c.letterCase), c.expected);
    EXPECT_EQ(Compare(c.b, c.a, c.letterCase), -c.expected);
  }
}

}  // namespace
}  // namespace zandrel

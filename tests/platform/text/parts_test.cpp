// Length, Left, Right and Mid: byte counts, clamped at both ends.
#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace zandrel {
namespace {

// Tests the functions that measure and cut Text, which count bytes and not characters, so a cut
// may split a double-byte character. Out-of-range counts are clamped and never fail.
TEST(Parts, CountBytes) {
  const struct {
    const char* name;
    int n;
    const char* left;
    const char* right;
  } cases[] = {
      {"none", 0, "", ""},
      {"negative", -3, "", ""},
      {"some", 2, "ab", "\xB0\xA1"},
      {"cutting a double-byte character", 3, "ab\xB0", "b\xB0\xA1"},
      {"all", 4, "ab\xB0\xA1", "ab\xB0\xA1"},
      {"more than all", 9, "ab\xB0\xA1", "ab\xB0\xA1"},
  };
  // Four bytes but three characters: Left with 3 therefore ends in a lone lead byte.
  const Text text("ab\xB0\xA1");
  EXPECT_EQ(Length(text), 4);
  EXPECT_EQ(Length(""), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Left(text, c.n).str(), c.left);
    EXPECT_EQ(Right(text, c.n).str(), c.right);
  }
}

TEST(Parts, MidStartsAtAPosition) {
  // Positions start at 1. Start 3 with n 9 in "abcd" leaves two bytes, "cd"; start 0 gives empty
  // text instead of being moved to 1.
  const struct {
    const char* name;
    int start;
    int n;
    const char* expected;
  } cases[] = {
      {"inside", 2, 2, "bc"},
      {"from the first byte", 1, 1, "a"},
      {"n cut to what remains", 3, 9, "cd"},
      {"last byte", 4, 1, "d"},
      {"start 0", 0, 2, ""},
      {"start beyond the end", 5, 1, ""},
      {"n 0", 2, 0, ""},
      {"negative n", 2, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Mid("abcd", c.start, c.n).str(), c.expected);
  }
}

}  // namespace
}  // namespace zandrel

// ToInt, CharFromCode and BitOr: full-width forms, signs, 32-bit wrap-around, low bytes.
#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace zandrel {
namespace {

// Tests number parsing, single-byte text made from a code, and the variadic BitOr. The ToInt rows
// cover what may precede a number, what ends it, and values that do not fit in 32 bits.
TEST(ToInt, ReadsASignedDecimalNumber) {
  // A full-width form is A3 followed by the ASCII code plus 0x80, so A3 B1 is "1" and A3 AD is
  // "-". Overflow keeps the low 32 bits: 4294967297 - 2^32 = 1, and 99999999999 - 23 * 2^32 =
  // 1215752191.
  const struct {
    const char* name;
    const char* text;
    int expected;
  } cases[] = {
      {"digits", "123", 123},
      {"leading white space, sign, trailing text", " \t\n-42x", -42},
      {"plus sign", "+7", 7},
      {"empty", "", 0},
      {"no digits", "abc", 0},
      {"a space inside ends the number", "12 3", 12},
      {"a space after the sign", "- 5", 0},
      {"two signs", "--5", 0},
      {"full-width digits", "\xA3\xB1\xA3\xB2\xA3\xB3", 123},
      {"full-width minus", "\xA3\xAD\xA3\xB5", -5},
      {"full-width space skipped",
       "\xA1\xA1"
       "9",
       9},
      {"full-width and ASCII digits mixed",
       "1\xA3\xB2"
       "3",
       123},
      {"another double-byte character ends it",
       "1\xB0\xA1"
       "2",
       1},
      {"A3 A0 is no full-width form",
       "\xA3\xA0"
       "5",
       0},
      {"a digit as second byte is not a digit",
       "\xB0"
       "5",
       0},
      {"the largest int", "2147483647", 2147483647},
      {"one more wraps around", "2147483648", -2147483647 - 1},
      {"beyond 32 bits", "4294967297", 1},
      {"far beyond 32 bits", "99999999999", 1215752191},
      {"below the smallest int", "-2147483649", 2147483647},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToInt(c.text), c.expected);
  }
}

TEST(CharFromCode, HoldsTheLowByte) {
  EXPECT_EQ(CharFromCode(65).str(), "A");
  EXPECT_EQ(CharFromCode(0xB0).str(), "\xB0");
  // 322 is 256 + 66, so the low byte 66 gives "B". In the same way 256 leaves 0, which gives empty
  // text.
  EXPECT_EQ(CharFromCode(256 + 66).str(), "B");
  EXPECT_EQ(CharFromCode(0).str(), "");
  EXPECT_EQ(CharFromCode(256).str(), "");
}

TEST(BitOr, CombinesAllArguments) {
  EXPECT_EQ(BitOr(1, 2, 4, 1), 7);
  EXPECT_EQ(BitOr(0x100), 0x100);
  // Also requires BitOr to be usable in constant expressions, with 0 for no arguments.
  static_assert(BitOr() == 0);
}

}  // namespace
}  // namespace zandrel

// GbkToUtf16 and Utf16ToGbk: the terminator, NUL handling and a round trip of all of GBK.
#include "web/gbk_utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zandrel {
namespace {

// Lets a row list its bytes in braces. A constant above 0xFF would be a narrowing conversion and
// fail to compile.
Bytes Of(std::vector<std::uint8_t> bytes) {
  return Bytes(std::move(bytes));
}

// The low byte of each unit comes first: D6 D0 is U+4E2D and becomes 2D 4E, followed by two zero
// bytes for the terminator.
TEST(GbkToUtf16, GivesLittleEndianUnitsWithTerminator) {
  struct Case {
    const char* name;
    Text text;
    // Makes no difference for empty text, which gives no bytes at all, not even a terminator.
    bool dropTerminator;
    Bytes expected;
  };
  const Case cases[] = {
      {"empty", Text(), false, Bytes()},
      {"empty, dropping", Text(), true, Bytes()},
      {"ascii", "abc", false, Of({0x61, 0, 0x62, 0, 0x63, 0, 0, 0})},
      {"ascii, dropping", "abc", true, Of({0x61, 0, 0x62, 0, 0x63, 0})},
      {"Chinese", "\xD6\xD0", false, Of({0x2D, 0x4E, 0, 0})},
      {"euro", "\x80", false, Of({0xAC, 0x20, 0, 0})},
      {"invalid GBK", "a\x81", false, Of({0x61, 0, 0xFD, 0xFF, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GbkToUtf16(c.text, c.dropTerminator), c.expected);
  }
}

// Reading stops at the first zero unit or when fewer than two bytes are left. A unit that GBK
// cannot hold becomes "?", yet e followed by U+0301 becomes the single character A8 A6.
TEST(Utf16ToGbk, ReadsUpToTheFirstNul) {
  struct Case {
    const char* name;
    Bytes bytes;
    Text expected;
  };
  const Case cases[] = {
      {"with terminator", Of({0x2D, 0x4E, 0, 0}), "\xD6\xD0"},
      {"without terminator", Of({0x2D, 0x4E}), "\xD6\xD0"},
      {"ends at the first NUL", Of({0x61, 0, 0, 0, 0x62, 0, 0, 0}), "a"},
      {"odd last byte ignored", Of({0x61, 0, 0x62}), "a"},
      {"empty", Bytes(), ""},
      {"one byte", Of({0x61}), ""},
      {"composes base and mark", Of({0x65, 0, 0x01, 0x03}), "\xA8\xA6"},
      {"cannot be held", Of({0x01, 0x0E}), "?"},
      {"lone surrogate", Of({0x00, 0xD8, 0x61, 0}), "?a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf16ToGbk(c.bytes), c.expected);
  }
}

// The text mixes ASCII, double-byte characters and the single bytes 80 and FF. Both forms must
// come back equal, since the reader accepts a terminator as well as a plain end.
TEST(GbkUtf16, MixedTextRoundTrips) {
  const Text text("GET /\xB8\xE8\xB5\xA5?id=7 \xA1\xA1\x80\xFF");
  for (bool dropTerminator : {false, true}) {
    SCOPED_TRACE(dropTerminator ? "without terminator" : "with terminator");
    EXPECT_EQ(Utf16ToGbk(GbkToUtf16(text, dropTerminator)), text);
  }
}

std::string Hex(std::string_view bytes) {
  std::string hex;
  // Unsigned, because a negative char would shift to a negative index into kDigits.
  for (unsigned char b : bytes) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0xF];
  }
  return hex;
}

// Windows' table gives every lead/trail pair a character of its own (the user-defined and
// unassigned cells private-use ones), and no two pairs share one, so each comes back unchanged.
TEST(GbkUtf16, EveryDoubleByteCharacterRoundTrips) {
  int valid = 0;
  std::vector<std::string> differing;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      // 7F is not a trail byte in GBK, which leaves 190 trail values for each lead.
      if (trail == 0x7F) {
        continue;
      }
      const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
      const Bytes wide = GbkToUtf16(Text(pair), true);
      // An assertion that ends the test, as the next step reads both bytes.
      ASSERT_EQ(wide.size(), 2u) << Hex(pair);
      // U+FFFD marks a pair without a character. Skipping it lowers the count, so it still shows
      // up in the check of the total.
      if ((wide.data()[0] | wide.data()[1] << 8) == 0xFFFD) {
        continue;
      }
      ++valid;
      const Text back = Utf16ToGbk(wide);
      // Collected rather than reported one by one, so that a broken table gives one failure with
      // the whole list.
      if (back != Text(pair)) {
        differing.push_back(Hex(pair) + " -> " + Hex(back.view()));
      }
    }
  }
  // 126 leads times 190 trails, 23940 pairs. Without this check, a conversion that gave U+FFFD for
  // everything would pass.
  EXPECT_EQ(valid, 126 * 190);
  EXPECT_EQ(differing, std::vector<std::string>());
}

}  // namespace
}  // namespace zandrel

// Byte arrays: to and from Text, lengths, zero bytes, left parts and copies from memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/text/text.h"

namespace zandrel {
namespace {

// Tests the conversions between Bytes and Text and the helpers that create or cut Bytes. BytesOf
// builds the expected values from a std::string, whose own length lets zero bytes through.
Bytes BytesOf(const std::string& bytes) {
  return Bytes(bytes.data(), bytes.size());
}

TEST(ByteArrays, ToTextStopsAtTheFirstZeroByte) {
  // The explicit length 5 is needed because a std::string made from the bare literal would end at
  // the zero byte.
  EXPECT_EQ(ToText(BytesOf(std::string("ab\0cd", 5))).str(), "ab");
  EXPECT_EQ(ToText(BytesOf(std::string("\0a", 2))).str(), "");
  EXPECT_EQ(ToText(BytesOf("ab\xB0")).str(), "ab\xB0");
  EXPECT_EQ(ToText(Bytes()).str(), "");
}

// A moved array gives the same Text; it is used up only when all of it went into the Text.
TEST(ByteArrays, ToTextOfAMovedArrayTakesItOnlyWhenItHoldsNoZeroByte) {
  const struct {
    const char* name;
    std::string bytes;
    const char* text;
    std::string left;
  } cases[] = {
      {"no zero byte", "ab\xB0", "ab\xB0", ""},
      {"a zero byte", std::string("ab\0cd", 5), "ab", std::string("ab\0cd", 5)},
      {"empty", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = BytesOf(c.bytes);
    EXPECT_EQ(ToText(std::move(bytes)).str(), c.text);
    EXPECT_EQ(bytes, BytesOf(c.left));  // NOLINT(bugprone-use-after-move): left as it says
  }
}

// A reader fills the room that Extend gives; Truncate keeps what it filled.
TEST(ByteArrays, ExtendGivesRoomAtTheEndAndTruncateDropsTheUnfilledRest) {
  Bytes bytes = BytesOf("ab");
  std::uint8_t* room = bytes.Extend(4);
  EXPECT_EQ(bytes, BytesOf(std::string("ab\0\0\0\0", 6)));
  room[0] = 'c';
  bytes.Truncate(3);
  EXPECT_EQ(bytes, BytesOf("abc"));
  bytes.Truncate(9);
  EXPECT_EQ(bytes, BytesOf("abc"));
}

TEST(ByteArrays, ToBytesKeepsEveryByteWithoutTheTerminator) {
  EXPECT_EQ(ToBytes("a\xB0"), BytesOf("a\xB0"));
  EXPECT_EQ(ToBytes(""), Bytes());
  Text moved = "a\xB0";
  EXPECT_EQ(ToBytes(std::move(moved)), BytesOf("a\xB0"));
  EXPECT_EQ(moved, Text());  // NOLINT(bugprone-use-after-move): left empty, as it says
  EXPECT_EQ(BytesLength(BytesOf(std::string("a\0b", 3))), 3);
  EXPECT_EQ(BytesLength(Bytes()), 0);
}

TEST(ByteArrays, ZeroAndLeftBytes) {
  EXPECT_EQ(ZeroBytes(3), BytesOf(std::string(3, '\0')));
  EXPECT_EQ(ZeroBytes(0), Bytes());
  // A negative size acts as 0.
  EXPECT_EQ(ZeroBytes(-1), Bytes());
  const Bytes abc = BytesOf("abc");
  // Lengths beyond the three bytes give the whole array, and negative ones give none.
  const struct {
    int n;
    const char* expected;
  } cases[] = {{2, "ab"}, {3, "abc"}, {9, "abc"}, {0, ""}, {-1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(LeftBytes(abc, c.n), BytesOf(c.expected));
  }
}

TEST(ByteArrays, FromMemoryCopiesNBytes) {
  const char buffer[] = {'x', '\0', 'y', 'z'};
  // The zero byte counts like any other, and the count alone ends the copy: the buffer has no
  // terminator.
  EXPECT_EQ(BytesFromMemory(buffer, 3), BytesOf(std::string("x\0y", 3)));
  EXPECT_EQ(BytesFromMemory(buffer, 0), Bytes());
}

}  // namespace
}  // namespace zandrel

// Text and Bytes as values: NUL ends a Text, Bytes keep every byte.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/text.h"

namespace zandrel {
namespace {

TEST(TextValue, EndsAtTheFirstNul) {
  const std::string withNul("ab\0cd", 5);
  EXPECT_EQ(Text(std::string_view(withNul)).str(), "ab");
  EXPECT_EQ(Text(std::string(withNul)).str(), "ab");
  EXPECT_EQ(Text(static_cast<const char*>(nullptr)), Text(""));
  EXPECT_EQ(Text("a") + Text("b"), Text("ab"));
}

TEST(BytesValue, KeepsEveryByte) {
  Bytes bytes("a\0b", 3);
  bytes.Append("\0", 1);
  EXPECT_EQ(bytes.size(), 4u);
  EXPECT_EQ(bytes.data()[3], 0);
  EXPECT_EQ(Bytes(), Bytes(nullptr, 0));
}

}  // namespace
}  // namespace zandrel
